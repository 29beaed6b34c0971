// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/messageboxdriver.h"
#include "common/qtprint.h"
#include "maker/core/makerserver.h"
#include "maker/ui/flagimages.h"
#include "maker/ui/translateform.h"
#include "serverconf.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Language file text: each CRLF line is "{English text}translation", and the INFO line holds the
// comma-separated translators. The tests expect " first ,second" to show as "first\nsecond", so
// names are split at commas and trimmed. Each non-ASCII character is written as UTF-8 hex escapes.
// The literal is split after them because a following letter such as "c" or "b" is a hex digit and
// would otherwise be swallowed into the escape.
const QByteArray kGerman = "{INFO:Translated By} first ,second\r\n"
                           "{Language}Sprache\r\n"
                           "{User Interface Language:}Sprache der Oberfl\xC3\xA4"
                           "che:\r\n"
                           "{Translated by:}\xC3\x9C"
                           "bersetzt von:\r\n"
                           "{Contribute to Translation}An der \xC3\x9C"
                           "bersetzung mitwirken\r\n"
                           "{Copy}Kopieren\r\n"
                           "{Select All}Alles ausw\xC3\xA4hlen\r\n";

// An executable folder whose Languages hold German (loaded), French (no
// translator line) and, for some tests, a file that vanishes before opening.
class TranslateFormTest : public ::testing::Test
{
protected:
    // Builds the Languages folder inside the temporary executable folder, with German fully
    // translated and French having only a title line.
    void SetUp() override
    {
        QDir(m_exe.path()).mkpath(QStringLiteral("Languages"));
        write(QStringLiteral("German.lang.txt"), kGerman);
        write(QStringLiteral("French.lang.txt"), "{Language}Langue\r\n");
    }
    // The loaded translation lives in TranslationState::global(), so it is cleared after each test
    // to keep a language from leaking into the next one.
    void TearDown() override { TranslationState::global().clear(); }

    // An ASSERT failure here returns only from this helper; the calling test keeps running.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_exe.path() + u"/Languages/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // An empty name, as in load({}), passes no chosen file to LoadLanguageFile; en_US is given as
    // the locale.
    void load(const QString& chosen)
    {
        LoadLanguageFile(m_exe.path(), chosen, QStringLiteral("en_US"));
    }

    // A chooser whose hooks only record what they were asked to do.
    std::unique_ptr<TTranslateForm> makeForm(const MakerServer& server = MakerServer())
    {
        // translationPage comes from the given server, so the contribute link follows whichever
        // server a test builds. setLanguageFile throws ScrivoError while m_failStoring is set, to
        // drive the error path, and otherwise records the file name. restart only counts calls.
        TranslateFormHooks hooks;
        hooks.translationPage = server.translationPageUrl();
        hooks.setLanguageFile = [this](const QString& file) {
            if (m_failStoring)
                throw ScrivoError(QStringLiteral("disk full"));
            m_stored.append(file);
        };
        hooks.restart = [this] { ++m_restarts; };
        // The form is shown so tests can check isVisible and so clicks and key presses reach real
        // widgets.
        auto form = std::make_unique<TTranslateForm>(hooks);
        form->show();
        return form;
    }

    // Looks a control up by object name. EXPECT is used because gtest's ASSERT cannot be used in a
    // function that returns a value; a missing name is reported as a failure.
    template <typename T> static T* child(QWidget& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Collects the item texts in list order, so comparisons check the order as well as the
    // members.
    static QStringList comboItems(QWidget& form)
    {
        QStringList items;
        auto* combo = child<QComboBox>(form, "ComboBox1");
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    static QString translators(QWidget& form)
    {
        return child<QPlainTextEdit>(form, "RichEdit1")->toPlainText();
    }

    // findText gives -1 for an unlisted name, and setCurrentIndex(-1) then clears the selection.
    // Changing the index is what drives the translator list.
    static void choose(QWidget& form, const QString& language)
    {
        auto* combo = child<QComboBox>(form, "ComboBox1");
        combo->setCurrentIndex(combo->findText(language));
    }

    QTemporaryDir m_exe;
    QStringList m_stored;
    int m_restarts = 0;
    bool m_failStoring = false;
};

// Checks the object names of every control, the 622 by 227 design size and that the translator box
// is read-only.
TEST_F(TranslateFormTest, HasEveryControlOfTheDesign)
{
    load({});
    auto form = makeForm();
    for (const char* name : {"Label1", "Label2", "Label3", "Button1"})
        EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    child<QComboBox>(*form, "ComboBox1");
    child<QPlainTextEdit>(*form, "RichEdit1");
    child<QMenu>(*form, "PopupMenu1");
    child<FlagImageList>(*form, "VirtualImageList1");
    EXPECT_NE(form->findChild<QAction*>(QStringLiteral("Copy1")), nullptr);
    EXPECT_NE(form->findChild<QAction*>(QStringLiteral("SelectAll1")), nullptr);
    EXPECT_EQ(form->size(), QSize(622, 227));
    EXPECT_TRUE(child<QPlainTextEdit>(*form, "RichEdit1")->isReadOnly());
}

// With no Languages folder and a de_DE locale, only English is offered. The translator box shows
// the built-in credit and the title stays untranslated.
TEST_F(TranslateFormTest, WithoutLanguageFolderOffersOnlyEnglish)
{
    QTemporaryDir empty;
    LoadLanguageFile(empty.path(), {}, QStringLiteral("de_DE"));
    auto form = makeForm();
    EXPECT_EQ(comboItems(*form), QStringList{QStringLiteral("English")});
    EXPECT_EQ(translators(*form), QStringLiteral("Brindle"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Language"));
}

// With German loaded, the list holds English followed by each *.lang.txt name without its suffix,
// and German is selected. Title, labels and menu text come from kGerman. Button1 stays "OK"
// because kGerman has no entry for it.
TEST_F(TranslateFormTest, ShowsTheActiveLanguageTranslatedWithItsTranslators)
{
    load(QStringLiteral("German.lang.txt"));
    auto form = makeForm();
    EXPECT_EQ(comboItems(*form), QStringList({QStringLiteral("English"), QStringLiteral("French"),
                                              QStringLiteral("German")}));
    EXPECT_EQ(child<QComboBox>(*form, "ComboBox1")->currentText(), QStringLiteral("German"));
    EXPECT_EQ(translators(*form), QStringLiteral("first\nsecond"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sprache"));
    EXPECT_EQ(child<QLabel>(*form, "Label1")->text(),
              QStringLiteral("Sprache der Oberfl\u00E4che:"));
    EXPECT_EQ(child<QLabel>(*form, "Label3")->text(),
              QStringLiteral("An der \u00DCbersetzung mitwirken"));
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("Copy1"))->text(),
              QStringLiteral("Kopieren"));
    EXPECT_EQ(child<QPushButton>(*form, "Button1")->text(), QStringLiteral("OK"));
}

// Ghost is written before loading and removed before the form is built, and choosing it is
// expected to give empty text. A file without a translator line shows the key itself (French), and
// English shows the built-in credit.
TEST_F(TranslateFormTest, TranslatorListFollowsTheSelection)
{
    write(QStringLiteral("Ghost.lang.txt"), "{INFO:Translated By}Nobody\r\n");
    load(QStringLiteral("German.lang.txt"));
    QFile::remove(m_exe.path() + u"/Languages/Ghost.lang.txt");
    auto form = makeForm();
    const struct {
        const char* language;
        const char* translators;
    } cases[] = {
        {"French", "INFO:Translated By"}, // a file without the line
        {"English", "Brindle"},
        {"Ghost", ""}, // unreadable: empty, no message
        {"German", "first\nsecond"},
    };
    for (const auto& c : cases) {
        choose(*form, QString::fromLatin1(c.language));
        EXPECT_EQ(translators(*form), QString::fromLatin1(c.translators)) << c.language;
    }
}

// Picking another language and then the opening one again closes with Accepted without storing or
// restarting. The comparison is against the language at opening, not against whether the selection
// ever changed.
TEST_F(TranslateFormTest, OkWithTheOpeningLanguageJustCloses)
{
    load(QStringLiteral("German.lang.txt"));
    auto form = makeForm();
    choose(*form, QStringLiteral("French"));
    choose(*form, QStringLiteral("German"));
    QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(m_stored.isEmpty());
    EXPECT_EQ(m_restarts, 0);
}

// The answer is queued before the click because the question box is modal and runs inside the
// click. The callback records the box text before answering No.
TEST_F(TranslateFormTest, AnsweringNoKeepsTheChooserOpenAndStoresNothing)
{
    load(QStringLiteral("German.lang.txt"));
    auto form = makeForm();
    choose(*form, QStringLiteral("French"));
    QString question;
    test::answerNextMessageBox(QMessageBox::No, [&](QMessageBox& box) { question = box.text(); });
    QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
    EXPECT_EQ(question, QStringLiteral("Restart Application?"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(m_stored.isEmpty());
    EXPECT_EQ(m_restarts, 0);
}

// Counters are reset because every case shares one fixture. English is stored as
// "English.lang.txt" even though no such file is written. The last case opens with no language
// loaded.
TEST_F(TranslateFormTest, AnsweringYesStoresTheChoiceAndRestarts)
{
    const struct {
        const char* opening;
        const char* chosen;
        const char* stored;
    } cases[] = {
        {"German.lang.txt", "French", "French.lang.txt"},
        {"German.lang.txt", "English", "English.lang.txt"},
        {"", "German", "German.lang.txt"},
    };
    for (const auto& c : cases) {
        m_stored.clear();
        m_restarts = 0;
        load(QString::fromLatin1(c.opening));
        auto form = makeForm();
        choose(*form, QString::fromLatin1(c.chosen));
        test::answerNextMessageBox(QMessageBox::Yes);
        QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
        EXPECT_EQ(m_stored, QStringList{QString::fromLatin1(c.stored)}) << c.chosen;
        EXPECT_EQ(m_restarts, 1) << c.chosen;
        EXPECT_FALSE(form->isVisible()) << c.chosen;
    }
}

// The outer callback runs while the question box is open and queues the answer for the next box,
// the error message. That box only appears after Yes is given. The thrown text is shown unchanged,
// no restart follows and the chooser stays open.
TEST_F(TranslateFormTest, AFailedStoreIsShownAndDoesNotRestart)
{
    load(QStringLiteral("German.lang.txt"));
    auto form = makeForm();
    choose(*form, QStringLiteral("French"));
    m_failStoring = true;
    QString error;
    test::answerNextMessageBox(QMessageBox::Yes, [&](QMessageBox&) {
        test::answerNextMessageBox(QMessageBox::Ok, [&](QMessageBox& box) { error = box.text(); });
    });
    QTest::mouseClick(child<QPushButton>(*form, "Button1"), Qt::LeftButton);
    EXPECT_EQ(error, QStringLiteral("disk full"));
    EXPECT_EQ(m_restarts, 0);
    EXPECT_TRUE(form->isVisible());
}

// A new form is made per control because Escape hides the previous one.
TEST_F(TranslateFormTest, EscapeClosesFromEveryControl)
{
    load(QStringLiteral("German.lang.txt"));
    for (const char* name : {"ComboBox1", "Button1", "RichEdit1"}) {
        auto form = makeForm();
        QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << name;
        EXPECT_TRUE(m_stored.isEmpty());
    }
}

// The clipboard is cleared first so a leftover value cannot pass. Select All runs before Copy so
// the copy has a selection to take.
TEST_F(TranslateFormTest, SelectAllAndCopyPutTheTranslatorsOnTheClipboard)
{
    load(QStringLiteral("German.lang.txt"));
    auto form = makeForm();
    QApplication::clipboard()->clear();
    form->findChild<QAction*>(QStringLiteral("SelectAll1"))->trigger();
    form->findChild<QAction*>(QStringLiteral("Copy1"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
}

// QDesktopServices::setUrlHandler calls its handler by slot name with a QUrl, so open must be a
// slot. The class therefore needs moc, which is why test_translate_form.moc is included at the
// end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// The https handler is set only around the click, so later tests do not reach this catcher. A
// server on port 8443 shows that the link, its tooltip and the opened address all follow the
// server given to the form.
TEST_F(TranslateFormTest, ContributeLinkOpensTheTranslationPageOfTheServer)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    load({});
    auto form = makeForm(test::serverFromConf("host=127.0.0.1\nport=8443\n"));
    auto* label = child<QLabel>(*form, "Label3");
    QTest::mouseClick(label, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    const QString page = QStringLiteral("https://127.0.0.1:8443/translation/");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(page)});
    EXPECT_EQ(label->toolTip(), page);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
}

// The lookup is exact and case-sensitive: "german", an unknown name and the empty name all give
// the fallback "xx". Names are not always the start of the language name, as Hindi gives "in" and
// PortugueseBrazil gives "br".
TEST(FlagImageListTest, NamesImagesExactly)
{
    const struct {
        const char* language;
        const char* image;
    } cases[] = {
        {"English", "english"}, {"German", "de"},  {"PortugueseBrazil", "br"},
        {"Vietnamese", "vi"},   {"Hindi", "in"},   {"Catalan", "ca"},
        {"german", "xx"},       {"Klingon", "xx"}, {"", "xx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlagImageList::imageNameFor(QString::fromLatin1(c.language)),
                  QString::fromLatin1(c.image))
            << c.language;
}

// The mean colour of a horizontal band of the picture (0 = top, 2 = bottom).
QColor bandColour(const QImage& image, int band)
{
    // Bounding box of the mostly opaque pixels (alpha above 200), so transparent padding around
    // the flag is left out.
    QRect used;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200)
                used |= QRect(x, y, 1, 1);
    // Each third is trimmed by a twelfth of the height at both ends to skip stripe borders. For a
    // used height of 12 and band 1, top is used.top()+5 and bottom is used.top()+7, so rows 5 and
    // 6 are averaged.
    const int top = used.top() + used.height() * band / 3 + used.height() / 12;
    const int bottom = used.top() + used.height() * (band + 1) / 3 - used.height() / 12;
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = top; y < bottom; ++y) {
        // Two columns are dropped at each side for the same reason; QRect::right() is the last
        // column inside the box.
        for (int x = used.left() + 2; x < used.right() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    }
    // A band too thin to hold any row gives an invalid QColor rather than dividing by zero.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Thresholds are loose to allow for anti-aliasing. They only ask for a dark top, a red middle with
// little green, and a bottom high in red and green but low in blue. Two unknown names must share
// one neutral image, and each listed known language must differ from both it and German.
TEST(FlagImageListTest, DrawsRecognisableFlags)
{
    FlagImageList flags;
    const QImage german = flags.flag(QStringLiteral("German")).toImage();
    ASSERT_EQ(german.size(), flags.imageSize());
    // Black, red and gold from top to bottom.
    const QColor top = bandColour(german, 0), middle = bandColour(german, 1),
                 bottom = bandColour(german, 2);
    EXPECT_LT(top.value(), 80) << top.name().toStdString();
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 90);
    EXPECT_GT(bottom.red(), 180);
    EXPECT_GT(bottom.green(), 150);
    EXPECT_LT(bottom.blue(), 100);

    const QImage neutral = flags.flag(QStringLiteral("Klingon")).toImage();
    EXPECT_EQ(neutral, flags.flag(QStringLiteral("Elvish")).toImage());
    for (const char* language : {"French", "Catalan", "Abkhazian", "English", "Japanese"}) {
        const QImage image = flags.flag(QString::fromLatin1(language)).toImage();
        EXPECT_NE(image, neutral) << language;
        EXPECT_NE(image, german) << language;
    }
}

} // namespace
} // namespace scrivo

#include "test_translate_form.moc"
