// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/flagimages.h"

#include <QFontDatabase>
#include <QPainter>

namespace scrivo
{
namespace
{

struct FlagName {
    const char16_t* language;
    const char16_t* image;
};

// Language names map to image names that are mostly two-letter region codes; the lookup is a
// linear search that returns the first match.
constexpr FlagName kFlags[] = {
    {u"English", u"english"},
    {u"German", u"de"},
    {u"French", u"fr"},
    {u"Turkish", u"tr"},
    {u"Albanian", u"al"},
    {u"Arabic", u"sa"},
    {u"Bulgarian", u"bg"},
    {u"ChineseSimplified", u"cn"},
    {u"ChineseTraditional", u"tw"},
    {u"Czech", u"cz"},
    {u"Dutch", u"nl"},
    {u"Finnish", u"fi"},
    {u"Greek", u"gr"},
    {u"Hebrew", u"il"},
    {u"Hungarian", u"hu"},
    {u"Abkhazian", u"ab"},
    {u"Catalan", u"ca"},
    {u"Italian", u"it"},
    {u"Japanese", u"jp"},
    {u"Korean", u"kr"},
    {u"Persian", u"ir"},
    {u"Polish", u"pl"},
    {u"PortugueseBrazil", u"br"},
    {u"PortuguesePortugal", u"pt"},
    {u"Romanian", u"ro"},
    {u"Russian", u"ru"},
    {u"Slovenian", u"si"},
    {u"Spanish", u"es"},
    {u"Swedish", u"se"},
    {u"Ukrainian", u"ua"},
    {u"Vietnamese", u"vi"},
    {u"Slovak", u"sk"},
    {u"Norwegian", u"no"},
    {u"Hindi", u"in"},
};

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

// The ISO region of an image name, for the emoji font's flag sequences.
QString regionOf(const QString& imageName)
{
    // Two image names are not region codes and are translated here; every other name is
    // upper-cased, so "de" becomes "DE".
    if (imageName == u"english")
        return QStringLiteral("GB");
    if (imageName == u"vi")
        return QStringLiteral("VN");
    return imageName.toUpper();
}

QString emojiFlag(const QString& region)
{
    QString text;
    for (const QChar letter : region) {
        // Each letter becomes its regional indicator symbol, counted from U+1F1E6 for A: "GB"
        // gives U+1F1EC U+1F1E7, which a colour emoji font draws as one flag.
        const char32_t indicator = 0x1F1E6 + (letter.unicode() - u'A');
        text += QString::fromUcs4(&indicator, 1);
    }
    return text;
}

bool hasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only pixels over half opaque count, and one whose channels differ is colour. An
            // all-grey result, such as a monochrome fallback or the bare letters, is rejected.
            if (c.alpha() > 128 && (c.red() != c.green() || c.green() != c.blue()))
                return true;
        }
    }
    return false;
}

// The emoji flag, cut to its drawn part; a null image when the font is
// missing or has no colour glyph for the region.
QImage emojiImage(const QString& region)
{
    // Without the emoji family installed, drawing would fall back to another font, so the image is
    // given up at once.
    if (!QFontDatabase::families().contains(kEmojiFamily))
        return {};
    QImage canvas(160, 160, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        QFont font(kEmojiFamily);
        font.setPixelSize(109);
        painter.setFont(font);
        painter.drawText(canvas.rect(), Qt::AlignCenter, emojiFlag(region));
    }
    QRect used;
    // The crop box is the union of every pixel with alpha above 16. This trims the transparent
    // margin and the faintest antialiasing around the drawn flag.
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) > 16)
                used |= QRect(x, y, 1, 1);
        }
    }
    if (used.isEmpty())
        return {};
    const QImage flag = canvas.copy(used);
    return hasColour(flag) ? flag : QImage();
}

void paintFrame(QPainter& painter, const QRect& area)
{
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

// Catalonia: four red stripes on yellow.
void paintCatalan(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, QColor(252, 221, 9));
    const qreal stripe = area.height() / 9.0;
    for (int i = 0; i < 4; ++i)
        painter.fillRect(
            QRectF(area.left(), area.top() + stripe * (2 * i + 1), area.width(), stripe),
            QColor(218, 18, 26));
}

// Abkhazia: seven green and white stripes with a red canton.
void paintAbkhazian(QPainter& painter, const QRect& area)
{
    const qreal stripe = area.height() / 7.0;
    for (int i = 0; i < 7; ++i)
        painter.fillRect(QRectF(area.left(), area.top() + stripe * i, area.width(), stripe),
                         i % 2 ? Qt::white : QColor(0, 153, 51));
    painter.fillRect(QRectF(area.left(), area.top(), area.width() * 0.45, stripe * 3),
                     QColor(200, 16, 46));
}

// The neutral flag: a plain grey field with the region letters, if any.
void paintNeutral(QPainter& painter, const QRect& area, const QString& letters)
{
    painter.fillRect(area, QColor(225, 225, 225));
    if (letters.isEmpty())
        return;
    QFont font = painter.font();
    // The letters are two-thirds of the field height with a floor of 6 pixels: a 14-pixel field
    // gets 9-pixel letters.
    font.setPixelSize(qMax(6, area.height() * 2 / 3));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(area, Qt::AlignCenter, letters);
}

} // namespace

FlagImageList::FlagImageList(QObject* parent) : QObject(parent), m_size(24, 18)
{
    setObjectName(QStringLiteral("VirtualImageList1"));
}

QString FlagImageList::imageNameFor(const QString& languageName)
{
    for (const FlagName& entry : kFlags) {
        if (languageName == QStringView(entry.language))
            return QString::fromUtf16(entry.image);
    }
    // Unknown languages get the image name "xx", which render turns into a blank grey field.
    return QStringLiteral("xx");
}

QPixmap FlagImageList::flag(const QString& languageName)
{
    const QString imageName = imageNameFor(languageName);
    // The cache is keyed by image name, so each flag is rendered, and the emoji font scanned, only
    // once per list.
    auto found = m_cache.constFind(imageName);
    if (found == m_cache.constEnd())
        found = m_cache.insert(imageName, render(imageName));
    return *found;
}

QPixmap FlagImageList::render(const QString& imageName) const
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The field is inset 2 pixels top and bottom: the default 24x18 image gets a 24x14 field
    // starting at y = 2.
    const QRect area(0, 2, m_size.width(), m_size.height() - 4);
    // Catalonia and Abkhazia are painted by hand, and "xx" is left blank. Every other name tries
    // the emoji flag first and falls back to a grey field with its region letters.
    if (imageName == u"ca") {
        paintCatalan(painter, area);
        paintFrame(painter, area);
    } else if (imageName == u"ab") {
        paintAbkhazian(painter, area);
        paintFrame(painter, area);
    } else if (imageName == u"xx") {
        paintNeutral(painter, area, {});
        paintFrame(painter, area);
    } else {
        const QImage emoji = emojiImage(regionOf(imageName));
        if (emoji.isNull()) {
            paintNeutral(painter, area, regionOf(imageName));
            paintFrame(painter, area);
        } else {
            // The emoji keeps its aspect ratio and is centred: a 120x100 crop scales to 21x18 and
            // is drawn at x = 1, y = 0.
            const QSize fitted = emoji.size().scaled(m_size, Qt::KeepAspectRatio);
            const QRect target(QPoint((m_size.width() - fitted.width()) / 2,
                                      (m_size.height() - fitted.height()) / 2),
                               fitted);
            painter.drawImage(target, emoji);
        }
    }
    // The painter is ended before the image is converted, so all its drawing is in the image that
    // becomes the pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace scrivo
