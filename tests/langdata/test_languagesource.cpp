// SPDX-License-Identifier: GPL-3.0-or-later
#include "langdata/core/languagesource.h"
#include "maker/core/makerserver.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// Each case runs a language name and a code file name through languageSourceUrl against the
// built-in server and compares the fully encoded result. An expected empty string means the
// returned URL must print as nothing. The address is built from the code file alone.
TEST(LanguageSource, TheBuiltInServerFetchesFromTheTrainedDataRepositoryByCode)
{
    const MakerServer builtIn;
    ASSERT_TRUE(builtIn.isDefault());
    const struct {
        const char* language;
        const char* codeFile;
        const char* address; // empty: refused
    } cases[] = {
        {"German", "deu.traineddata",
         "https://raw.githubusercontent.com/tesseract-ocr/tessdata/main/deu.traineddata"},
        {"Chinese (Simplified)", "chi_sim.traineddata",
         "https://raw.githubusercontent.com/tesseract-ocr/tessdata/main/chi_sim.traineddata"},
        {"Persian", "fas.traineddata",
         "https://raw.githubusercontent.com/tesseract-ocr/tessdata/main/fas.traineddata"},
        {"Serbian", "srp_latn.traineddata",
         "https://raw.githubusercontent.com/tesseract-ocr/tessdata/main/srp_latn.traineddata"},
        // Anything but a plain code name could leave the folder or change the
        // address.
        {"German", "", ""},
        {"German", "deu", ""},
        {"German", "../deu.traineddata", ""},
        {"German", "best/deu.traineddata", ""},
        {"German", "deu.traineddata?raw=1", ""},
        {"German", "deu.traineddata#x", ""},
        {"German", "DEU.traineddata", ""},
        {"German", "deu .traineddata", ""},
        {"German", "deu.traineddata\n", ""},
    };
    // The refused cases all use German, so only the code file decides the refusal. The file name
    // is streamed with each failure so that the case that went wrong can be told apart.
    for (const auto& c : cases) {
        const QUrl url = languageSourceUrl(builtIn, QString::fromUtf8(c.language),
                                           QString::fromUtf8(c.codeFile));
        // FullyEncoded shows the exact address, with escapes, so a space or newline that got
        // through would not compare equal to an empty string.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.address) << c.codeFile;
    }
}

// A server named in server.conf is asked in its own form, by English name.
TEST(LanguageSource, AServerNamedInTheConfigurationIsAskedByLanguageName)
{
    // The configuration is written into a throwaway folder, and that folder is passed along with
    // the file to fromConfigFile.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.conf"));
    ASSERT_TRUE(test::writeFileBytes(path, "host=ocr.example.org\n"));
    const MakerServer own = MakerServer::fromConfigFile(path, dir.path());
    // isDefault being false shows that the host line took effect, so the address below comes from
    // the configured server and not from the built-in one.
    ASSERT_FALSE(own.isDefault());
    // The configured server is asked through a query by English name. The space and parentheses of
    // Chinese (Simplified) are dropped to give ChineseSimplified, and the code file name does not
    // appear.
    EXPECT_EQ(
        languageSourceUrl(own, QStringLiteral("Chinese (Simplified)"),
                          QStringLiteral("chi_sim.traineddata"))
            .toString(QUrl::FullyEncoded),
        QStringLiteral("https://ocr.example.org/php/ocr_download.php?lang=ChineseSimplified"));
}

} // namespace
} // namespace scrivo
