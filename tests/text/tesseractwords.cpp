// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesseractwords.h"

#include <QFont>
#include <QPainter>
#include <QRandomGenerator>
#include <memory>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace scrivo::test
{
namespace
{

// Takes over a string the engine returns and frees it with delete[] after copying it as UTF-8;
// null gives an empty string.
QString takeText(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned ? QString::fromUtf8(owned.get()) : QString();
}

// Places each word by searching for it from the end of the one before, as
// the engine's text holds them in reading order.
void placeWords(const QString& text, std::vector<RecognisedWord>& words)
{
    // The cursor keeps each search after the previous word, so a repeated word is matched to its
    // next occurrence and not the first.
    qsizetype cursor = 0;
    for (RecognisedWord& word : words) {
        const qsizetype at = text.indexOf(word.text, cursor);
        // A word not found keeps its default line and column and leaves the cursor where it was.
        if (at < 0)
            continue;
        // Example: in "ab cd\nef" the word ef is at 6 and the last newline before it at 5, so
        // lineStart is 6, line is 1 and column is 0.
        const qsizetype lineStart = at == 0 ? 0 : text.lastIndexOf(u'\n', at - 1) + 1;
        word.line = int(text.first(at).count(u'\n'));
        word.column = int(at - lineStart);
        cursor = at + word.text.size();
    }
}

} // namespace

ReadPage readWithTesseract(const QImage& page, int ppi, const QString& tessdata,
                           const QString& language)
{
    // The engine's OpenMP teams spin on a busy machine; one thread reads as
    // fast (see docs/platform.md).
    const int levels = omp_get_max_active_levels();
    // Zero active levels makes every parallel region run on one thread; the old value is put back
    // on both return paths.
    omp_set_max_active_levels(0);
    ReadPage read;
    tesseract::TessBaseAPI api;
    if (api.Init(tessdata.toUtf8().constData(), language.toUtf8().constData()) != 0) {
        omp_set_max_active_levels(levels);
        return read;
    }
    // The engine gets one byte per pixel and the image's own stride; the grey copy lives to the
    // end of the function, past recognition and the iterator.
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    api.SetSourceResolution(ppi);
    if (api.Recognize(nullptr) == 0) {
        read.text = takeText(api.GetUTF8Text());
        const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            // The iterator starts on the first word, so do/while reads it before Next moves on;
            // empty words are dropped and never placed.
            do {
                RecognisedWord word;
                word.text = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
                // BoundingBox gives right and bottom as edges, so width and height are the
                // differences from left and top.
                word.box = QRect(left, top, right - left, bottom - top);
                word.confidence = it->Confidence(tesseract::RIL_WORD);
                if (!word.text.isEmpty())
                    read.words.push_back(word);
            } while (it->Next(tesseract::RIL_WORD));
        }
        // Placement runs only after recognition succeeded; otherwise the page has neither text nor
        // words.
        placeWords(read.text, read.words);
    }
    api.End();
    omp_set_max_active_levels(levels);
    return read;
}

QImage printedPage(const QStringList& lines, int width, int pixelSize, double noise, double blur,
                   quint32 seed)
{
    // Lines are 1.5 times the pixel size apart, with one spare line above and below: 3 lines at 20
    // px give a 30 px pitch and a page 150 px high.
    const int lineHeight = pixelSize * 3 / 2;
    QImage page(width, lineHeight * int(lines.size() + 2), QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(pixelSize, lineHeight * int(i + 1) + pixelSize, lines[i]);
    }
    // Blur 2 on a 600x150 page shrinks it smoothly to 300x75, then enlarges it without smoothing,
    // which leaves soft, blocky glyphs; blur at or below 1 skips this.
    if (blur > 1.0) {
        const QSize small = (QSizeF(page.size()) / blur).toSize();
        page = page.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .scaled(page.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // A fixed seed gives the same noise on every run; each pixel is replaced with probability
    // noise by a grey from 0 to 255.
    QRandomGenerator random(seed);
    for (int y = 0; y < page.height(); ++y) {
        uchar* row = page.scanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (random.generateDouble() < noise)
                row[x] = uchar(random.bounded(256));
        }
    }
    return page;
}

std::vector<bool> wrongWords(const QStringList& printed, const std::vector<RecognisedWord>& read)
{
    const std::size_t n = read.size();
    const std::size_t m = std::size_t(printed.size());
    // cost[i][j]: edits to turn read[0..i) into printed[0..j).
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
    // Turning i read words into none takes i deletions, and none into j printed words takes j
    // insertions.
    for (std::size_t i = 0; i <= n; ++i)
        cost[i][0] = int(i);
    for (std::size_t j = 0; j <= m; ++j)
        cost[0][j] = int(j);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            // Only an exact text match costs nothing, so a case or punctuation difference counts
            // as a substitution.
            const int same = read[i - 1].text == printed[qsizetype(j - 1)] ? 0 : 1;
            cost[i][j] =
                std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1, cost[i - 1][j - 1] + same});
        }
    }
    // Every word starts as wrong, so read words that align to nothing stay marked; the walk back
    // clears only those matched to an equal printed word.
    std::vector<bool> wrong(n, true);
    for (std::size_t i = n, j = m; i > 0 && j > 0;) {
        const int same = read[i - 1].text == printed[qsizetype(j - 1)] ? 0 : 1;
        // The walk back prefers a diagonal step, then dropping a read word, then skipping a
        // printed word. Example: printed "a b c" and read "a x c" give false, true, false.
        if (cost[i][j] == cost[i - 1][j - 1] + same) {
            wrong[i - 1] = same == 1;
            --i;
            --j;
        } else if (cost[i][j] == cost[i - 1][j] + 1) {
            --i;
        } else {
            --j;
        }
    }
    return wrong;
}

} // namespace scrivo::test
