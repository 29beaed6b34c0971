// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/personalwords.h"

#include "common/core/atomicfile.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

namespace scrivo
{

QSet<QString> parsePersonalWords(const QByteArray& content)
{
    QByteArrayView bytes(content);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QSet<QString> words;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        QStringView word = line.trimmed();
        // A zero-width no-break space at a word's start is invisible, and
        // written as the file's first bytes it would be read as the mark of
        // the encoding: the word would change by itself.
        while (word.startsWith(QChar(0xFEFF)))
            word = word.sliced(1);
        if (word.isEmpty() || std::any_of(word.begin(), word.end(),
                                          [](QChar c) { return c.isSpace() || c.isNull(); }))
            continue;
        words.insert(word.toString());
    }
    return words;
}

QSet<QString> readPersonalWords(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return parsePersonalWords(file.readAll());
}

void writePersonalWords(const QString& path, const QSet<QString>& words)
{
    QStringList sorted(words.begin(), words.end());
    sorted.sort();
    QByteArray content;
    for (const QString& word : sorted)
        content += word.toUtf8() + '\n';
    replaceFileAtomically(path, content);
}

QString personalWordsPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("personal-words.txt");
}

} // namespace scrivo
