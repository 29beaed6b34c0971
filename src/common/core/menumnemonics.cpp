// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/menumnemonics.h"

#include <QSet>

namespace scrivo
{
namespace
{

// A caption as shown, with the place of its mark (-1 when it has none).
struct Caption {
    QString shown;
    qsizetype mark = -1;
};

// Example: "&Save && &Quit" gives shown "Save & &Quit" with mark 0. Only the first "&" before a
// letter or digit becomes the mark, "&&" becomes one literal "&", and a later or trailing "&"
// stays visible.
Caption decode(const QString& raw)
{
    Caption caption;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'&' || i + 1 == raw.size()) {
            caption.shown += c;
        } else if (raw.at(i + 1) == u'&') {
            caption.shown += u'&';
            ++i;
        } else if (caption.mark < 0 && raw.at(i + 1).isLetterOrNumber()) {
            caption.mark = caption.shown.size();
        } else {
            caption.shown += u'&';
        }
    }
    return caption;
}

// Does the reverse of decode: the mark's "&" goes before its character and every literal "&" is
// doubled. So encode(decode("&File")) gives back "&File".
QString encode(const Caption& caption)
{
    QString raw;
    for (qsizetype i = 0; i < caption.shown.size(); ++i) {
        if (i == caption.mark)
            raw += u'&';
        raw += caption.shown.at(i);
        if (caption.shown.at(i) == u'&')
            raw += u'&';
    }
    return raw;
}

QChar keyAt(const Caption& caption, qsizetype at)
{
    // Upper-casing makes key comparisons ignore case.
    return caption.shown.at(at).toUpper();
}

// Word-initial letters first, then the rest, never past a tab.
QList<qsizetype> candidates(const QString& shown)
{
    // Example: "Save As\tCtrl+S" ends at 7, giving initial positions [0, 5] followed by inner
    // positions [1, 2, 3, 6].
    const qsizetype end = shown.contains(u'\t') ? shown.indexOf(u'\t') : shown.size();
    QList<qsizetype> initial;
    QList<qsizetype> inner;
    for (qsizetype i = 0; i < end; ++i) {
        if (!shown.at(i).isLetterOrNumber())
            continue;
        const bool startsWord = i == 0 || !shown.at(i - 1).isLetterOrNumber();
        (startsWord ? initial : inner).append(i);
    }
    return initial + inner;
}

} // namespace

QStringList withMnemonics(const QStringList& captions)
{
    QList<Caption> decoded;
    QSet<QChar> taken;
    // In this first pass existing marks are claimed in caption order. An earlier caption keeps its
    // letter, and a later duplicate loses its mark before any new letter is chosen.
    for (const QString& raw : captions) {
        Caption caption = decode(raw);
        if (caption.mark >= 0 && taken.contains(keyAt(caption, caption.mark)))
            caption.mark = -1;
        if (caption.mark >= 0)
            taken.insert(keyAt(caption, caption.mark));
        decoded.append(caption);
    }
    QStringList result;
    for (Caption& caption : decoded) {
        // In this second pass only captions still without a mark take the first free candidate.
        // The loop keeps running after that but changes nothing.
        const QList<qsizetype> places = candidates(caption.shown);
        for (qsizetype at : places) {
            if (caption.mark < 0 && !taken.contains(keyAt(caption, at))) {
                caption.mark = at;
                taken.insert(keyAt(caption, at));
            }
        }
        // A list longer than its letters: a shared key steps through the
        // items that have it, as Qt's menus do.
        if (caption.mark < 0 && !places.isEmpty())
            caption.mark = places.first();
        result.append(encode(caption));
    }
    return result;
}

QChar mnemonicOf(const QString& caption)
{
    const Caption decoded = decode(caption);
    return decoded.mark < 0 ? QChar() : keyAt(decoded, decoded.mark);
}

} // namespace scrivo
