// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped interface language files against the code: every text the
// sources pass to TranslateText must have a translation line in each file.
#include "common/core/translation.h"
#include "qtprint.h"
#include "support/test_support.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// The files checked by both parameterised tests, one instance each.
const QStringList kShippedFiles{QStringLiteral("German.lang.txt"),
                                QStringLiteral("French.lang.txt"),
                                QStringLiteral("Spanish.lang.txt")};

QString languagesDir()
{
    return test::sourceDir() + u"/data/Languages";
}

// Reads one C++ string literal body starting after its opening quote; at
// ends on the closing quote. Handles the escapes interface texts use.
QString readLiteral(const QString& source, qsizetype& at)
{
    QString text;
    while (at < source.size() && source.at(at) != u'"') {
        QChar c = source.at(at++);
        // Plain characters, and a backslash that ends the source, are kept as they are.
        if (c != u'\\' || at >= source.size()) {
            text += c;
            continue;
        }
        const QChar e = source.at(at++);
        if (e == u'n')
            text += u'\n';
        else if (e == u'r')
            text += u'\r';
        else if (e == u't')
            text += u'\t';
        else if (e == u'u' || e == u'x') {
            const qsizetype length = e == u'u' ? 4 : 2;
            text += QChar(source.mid(at, length).toUShort(nullptr, 16));
            at += length;
        } else
            text += e; // \" \\ \'
    }
    return text;
}

struct CallSite {
    QString text;
    QString where;
};

// Every TranslateText(QStringLiteral("...")) in the sources under root,
// adjacent literals joined.
QList<CallSite> scanCallSites(const QString& root)
{
    // The pattern ends just after the opening quote, so capturedEnd is the first character of the
    // text. Calls with a non-literal argument, such as TranslateText(name), never match.
    static const QRegularExpression call(
        QStringLiteral(R"(TranslateText\s*\(\s*QStringLiteral\s*\(\s*")"));
    QList<CallSite> sites;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString source = QString::fromUtf8(test::readFileBytes(path));
        auto matches = call.globalMatch(source);
        while (matches.hasNext()) {
            const auto match = matches.next();
            qsizetype at = match.capturedEnd();
            QString text = readLiteral(source, at);
            // Further literals of the same argument: "a" "b".
            for (;;) {
                // at rests on the closing quote, so the search starts past it. Whitespace,
                // newlines included, is skipped; anything but another quote ends the argument.
                qsizetype next = at + 1;
                while (next < source.size() && source.at(next).isSpace())
                    ++next;
                if (next >= source.size() || source.at(next) != u'"')
                    break;
                at = next + 1;
                text += readLiteral(source, at);
            }
            // The line number is 1-based, counting newlines before the match. where looks like
            // "ui/dialog.cpp:12", relative to root.
            const int line = int(source.left(match.capturedStart()).count(u'\n')) + 1;
            sites.append({text, path.mid(root.size() + 1) + u':' + QString::number(line)});
        }
    }
    return sites;
}

QStringList placeholders(const QString& text)
{
    // Only %s and %d are collected, in order, so a translation must keep the same sequence of
    // placeholders as its key.
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found += it.next().captured();
    return found;
}

// Key -> translation of the first line of each key; duplicates are reported.
QMap<QString, QString> translations(const QStringList& lines, QStringList& duplicates)
{
    QMap<QString, QString> map;
    for (const QString& line : lines) {
        // Lines not starting with '{', or with no '}', are skipped. The key ends at the first '}',
        // so "{a}b}x" yields key "a" here.
        if (!line.startsWith(u'{'))
            continue;
        const qsizetype close = line.indexOf(u'}');
        if (close < 0)
            continue;
        const QString key = line.mid(1, close - 1);
        // A later line for a key already seen goes to duplicates and does not replace the first
        // translation.
        if (map.contains(key))
            duplicates += key;
        else
            map.insert(key, line.mid(close + 1));
    }
    return map;
}

class ShippedLanguageFileTest : public ::testing::TestWithParam<QString>
{
};

TEST_P(ShippedLanguageFileTest, IsWellFormed)
{
    // The raw bytes are checked for encoding and line ends, which the parsed lines no longer show.
    const QByteArray bytes = test::readFileBytes(languagesDir() + u'/' + GetParam());
    ASSERT_FALSE(bytes.isEmpty()) << "missing " << GetParam().toStdString();
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError()) << "not UTF-8";
    // Together the two counts rule out both a lone LF and a lone CR: each must equal the number of
    // CR LF pairs.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line must end in CR LF";
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << "every line must end in CR LF";

    QStringList duplicates;
    const auto map =
        translations(ReadLanguageLines(languagesDir() + u'/' + GetParam()), duplicates);
    EXPECT_TRUE(duplicates.isEmpty()) << duplicates.join(u" | ").toStdString();
    // The file must name its translator in a non-blank INFO line.
    EXPECT_FALSE(map.value(QStringLiteral("INFO:Translated By")).trimmed().isEmpty());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << "untranslated: " << it.key().toStdString();
        EXPECT_EQ(placeholders(it.key()), placeholders(it.value()))
            << "placeholders differ: " << it.key().toStdString();
    }
}

TEST_P(ShippedLanguageFileTest, TranslatesEveryTextOfTheSources)
{
    QStringList duplicates;
    const auto map =
        translations(ReadLanguageLines(languagesDir() + u'/' + GetParam()), duplicates);
    const QList<CallSite> sites = scanCallSites(test::sourceDir() + u"/src");
    // This floor keeps a scan that silently matches nothing from making the missing check pass for
    // free.
    ASSERT_GT(sites.size(), 20) << "the scan found too few call sites to be working";
    QStringList missing;
    for (const CallSite& site : sites) {
        if (!map.contains(site.text) && !missing.contains(site.text))
            missing += site.text + u"  (" + site.where + u')';
    }
    EXPECT_TRUE(missing.isEmpty()) << GetParam().toStdString() << " lacks lines for:\n  "
                                   << missing.join(QStringLiteral("\n  ")).toStdString();
}

// Instances are named by LanguageNameOf, for example German for German.lang.txt.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguageFileTest, ::testing::ValuesIn(kShippedFiles),
                         [](const auto& info) { return LanguageNameOf(info.param).toStdString(); });

TEST(LanguageCodesTest, MapsLocalesToTheShippedFiles)
{
    // The table reads the shipped CSV itself. A locale it does not list, such as xx_YY, is
    // expected to give an empty file name.
    const QString csv = languagesDir() + u"/LanguageCodes.csv";
    const struct {
        const char* locale;
        const char* file;
    } cases[] = {
        {"de_DE", "German.lang.txt"},
        {"de_CH", "German.lang.txt"},
        {"fr_FR", "French.lang.txt"},
        {"fr_CA", "French.lang.txt"},
        {"es_ES", "Spanish.lang.txt"},
        {"es_MX", "Spanish.lang.txt"},
        {"en_US", "English.lang.txt"},
        {"pt_BR", "PortugueseBrazil.lang.txt"},
        {"zh_TW", "ChineseTraditional.lang.txt"},
        {"xx_YY", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFileForLocale(csv, QString::fromLatin1(c.locale)),
                  QString::fromLatin1(c.file))
            << c.locale;
}

TEST(CallSiteScanTest, ReadsLiteralsAsTheCompilerDoes)
{
    // The sample file covers UTF-8 text (the degree sign as C2 B0), escaped quotes, a call split
    // over lines, adjacent literals, and a non-literal argument that must not be reported.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sample.cpp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a = TranslateText(QStringLiteral(\"Rotate 180\xC2\xB0\"));\n"
               "b = TranslateText(\n    QStringLiteral(\"Say \\\"hi\\\" %s\"));\n"
               "c = TranslateText(QStringLiteral(\"Two \" \"parts\"));\n"
               "d = TranslateText(name);\n");
    file.close();
    QStringList texts;
    for (const CallSite& site : scanCallSites(dir.path()))
        texts += site.text;
    EXPECT_EQ(texts, QStringList({QStringLiteral("Rotate 180\u00B0"),
                                  QStringLiteral("Say \"hi\" %s"), QStringLiteral("Two parts")}));
}

} // namespace
} // namespace scrivo
