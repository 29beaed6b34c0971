// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the engine's hOCR or ALTO text carried onto the user's picture:
// whatever the text holds, the placement ends, keeps every box on the
// picture, and leaves the text as written when nothing moves.
#include "ocr/core/layoutdocument.h"
#include "support/fuzzsupport.h"

#include <QRegularExpression>

using namespace scrivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const LayoutFormat format = input.byte() % 2 ? LayoutFormat::Alto : LayoutFormat::Hocr;
    const int quarterTurns = input.below(4);
    const double scale = 0.25 + input.below(16) / 4.0;
    const QSize picture(1 + input.below(200), 1 + input.below(200));
    const QByteArray text = input.rest();

    FUZZ_CHECK(placeLayoutPage(format, text, LayoutPlacement{}) == text);

    LayoutPlacement placement;
    placement.toPicture = QTransform().rotate(90.0 * quarterTurns).scale(scale, scale);
    placement.pictureSize = picture;
    placement.ppi = 300;
    const QByteArray placed = placeLayoutPage(format, text, placement);
    if (format == LayoutFormat::Hocr) {
        // A title's properties are separated by semicolons; a box is the
        // property named bbox with four numbers.
        static const QRegularExpression box(
            QStringLiteral(R"((?:^|;)\s*bbox (\d+) (\d+) (\d+) (\d+)\s*(?=;|$))"));
        // Boxes the engine wrote inside titles land on the picture.
        static const QRegularExpression title(QStringLiteral(R"((?<=\s)title=(['"])(.*?)\1)"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QString placedText = QString::fromUtf8(placed);
        for (auto titles = title.globalMatch(placedText); titles.hasNext();) {
            const QString inside = titles.next().captured(2);
            for (auto boxes = box.globalMatch(inside); boxes.hasNext();) {
                const auto m = boxes.next();
                FUZZ_CHECK(m.captured(3).toLongLong() <= picture.width(), inside);
                FUZZ_CHECK(m.captured(4).toLongLong() <= picture.height(), inside);
            }
        }
    }
    return 0;
}
