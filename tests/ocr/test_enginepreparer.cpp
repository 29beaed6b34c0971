// SPDX-License-Identifier: GPL-3.0-or-later
// Engines prepared ahead of time on a worker, and pictures handed to the
// engine without a file in between.
#include "ocr/core/enginepreparer.h"
#include "ocrtestdata.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog");
// German's own letters, which the English model does not know.
const QString kGerman = QStringLiteral("Große Straße über Äcker");

class PreparerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(tessdata()));
        link(test::shippedTessdata() + QStringLiteral("/English.traineddata"),
             QStringLiteral("English"));
        link(test::systemTessdata() + QStringLiteral("/deu.traineddata"), QStringLiteral("German"));
    }
    void TearDown() override
    {
        // Preparations left behind end before their folder goes.
        QThreadPool::globalInstance()->waitForDone();
    }

    void link(const QString& from, const QString& name)
    {
        ASSERT_TRUE(QFile::link(from, tessdata() + name + QStringLiteral(".traineddata")));
    }
    QString tessdata() const { return m_dir.filePath(QStringLiteral("tessdata")) + u'/'; }
    EngineRecipe recipe(const QString& language) const
    {
        return engineRecipe(tessdata(), language, TOcrEngineMode::oemLSTMOnly);
    }
    QImage picture(const QString& line)
    {
        const QString path = m_dir.filePath(QStringLiteral("line.png"));
        test::renderTextImage({line}, path);
        return QImage(path);
    }

    // What one take delivered, and whether it came before take returned.
    struct Taken {
        std::unique_ptr<TTesseractOCR4> engine;
        bool initialised = false;
        int deliveries = 0;
    };
    EnginePreparer::Delivery into(Taken& taken)
    {
        return [&taken](std::unique_ptr<TTesseractOCR4> engine, bool initialised) {
            taken.engine = std::move(engine);
            taken.initialised = initialised;
            ++taken.deliveries;
        };
    }
    static bool waitFor(const Taken& taken)
    {
        return QTest::qWaitFor([&] { return taken.deliveries > 0; }, 120000);
    }

    // Reads the picture here, with the engine made on the preparer's worker.
    static QString readHere(TTesseractOCR4& engine, const QImage& picture)
    {
        EXPECT_TRUE(engine.SetImage(picture, 300));
        engine.Recognize();
        return engine.UTF8Text().simplified();
    }

    QTemporaryDir m_dir;
};

TEST_F(PreparerTest, ASpareIsHandedOverAtOnceAndReadsOnThisThread)
{
    EnginePreparer preparer;
    preparer.prepare(recipe(QStringLiteral("English")));
    EXPECT_TRUE(preparer.preparing());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preparer.hasSpareFor(recipe(QStringLiteral("English"))); }, 120000));
    EXPECT_FALSE(preparer.preparing());

    Taken taken;
    preparer.take(recipe(QStringLiteral("English")), into(taken));
    ASSERT_EQ(taken.deliveries, 1);
    ASSERT_NE(taken.engine, nullptr);
    EXPECT_TRUE(taken.initialised);
    EXPECT_FALSE(preparer.hasSpareFor(recipe(QStringLiteral("English"))));
    EXPECT_EQ(taken.engine->EngineMode(), int(TOcrEngineMode::oemLSTMOnly));
    EXPECT_EQ(readHere(*taken.engine, picture(kSentence)), kSentence);
}

// The spare is for English; a run that wants German gets a German engine,
// and the English spare is not kept beside it.
TEST_F(PreparerTest, ARunForAnotherChoiceNeverGetsTheSpare)
{
    EnginePreparer preparer;
    preparer.prepare(recipe(QStringLiteral("English")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preparer.hasSpareFor(recipe(QStringLiteral("English"))); }, 120000));

    Taken taken;
    preparer.take(recipe(QStringLiteral("German")), into(taken));
    EXPECT_EQ(taken.deliveries, 0);
    EXPECT_FALSE(preparer.hasSpareFor(recipe(QStringLiteral("English"))));
    ASSERT_TRUE(waitFor(taken));
    ASSERT_TRUE(taken.initialised);
    EXPECT_EQ(readHere(*taken.engine, picture(kGerman)), kGerman);
}

// The choice changes while the engine for the old one is still loading: the
// run gets the new choice's engine, and the old preparation is dropped.
TEST_F(PreparerTest, ChangingTheChoiceDuringAPreparationDeliversTheNewChoice)
{
    EnginePreparer preparer;
    preparer.prepare(recipe(QStringLiteral("English")));
    ASSERT_TRUE(preparer.preparing());
    preparer.prepare(recipe(QStringLiteral("English+German")));
    Taken taken;
    preparer.take(recipe(QStringLiteral("German")), into(taken));
    ASSERT_TRUE(waitFor(taken));
    EXPECT_EQ(taken.deliveries, 1);
    ASSERT_TRUE(taken.initialised);
    EXPECT_EQ(readHere(*taken.engine, picture(kGerman)), kGerman);
    QTest::qWait(50);
    EXPECT_FALSE(preparer.preparing());
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("English+German")})
        EXPECT_FALSE(preparer.hasSpareFor(recipe(language))) << language.toStdString();

    // A take given up keeps its preparation as the spare.
    Taken given;
    preparer.take(recipe(QStringLiteral("English")), into(given));
    preparer.cancelTake();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preparer.hasSpareFor(recipe(QStringLiteral("English"))); }, 120000));
    EXPECT_EQ(given.deliveries, 0);
}

TEST_F(PreparerTest, ALanguageThatDoesNotLoadIsDeliveredWithItsReason)
{
    ASSERT_TRUE(test::writeFileBytes(tessdata() + QStringLiteral("Broken.traineddata"), "junk"));
    EnginePreparer preparer;
    Taken taken;
    preparer.take(recipe(QStringLiteral("Broken")), into(taken));
    ASSERT_TRUE(waitFor(taken));
    ASSERT_NE(taken.engine, nullptr);
    EXPECT_FALSE(taken.initialised);
    EXPECT_TRUE(taken.engine->InitFailureReason().contains(QStringLiteral("Broken.traineddata")))
        << taken.engine->InitFailureReason().toStdString();
}

// A language file replaced under the same name makes another recipe, so a
// spare made from the old file is not used.
TEST_F(PreparerTest, ARecipeChangesWithItsLanguageFiles)
{
    const EngineRecipe before = recipe(QStringLiteral("English+German"));
    EXPECT_EQ(recipe(QStringLiteral("English+German")), before);
    EXPECT_NE(
        engineRecipe(tessdata(), QStringLiteral("English+German"), TOcrEngineMode::oemDefault),
        before);
    QFile::remove(tessdata() + QStringLiteral("German.traineddata"));
    EXPECT_NE(recipe(QStringLiteral("English+German")), before);
    ASSERT_TRUE(QFile::copy(test::systemTessdata() + QStringLiteral("/deu.traineddata"),
                            tessdata() + QStringLiteral("German.traineddata")));
    EXPECT_NE(recipe(QStringLiteral("English+German")), before);
}

// Closing does not wait for a model to load; the worker frees what it made.
TEST_F(PreparerTest, DestroyingThePreparerDuringAPreparationDoesNotWait)
{
    auto preparer = std::make_unique<EnginePreparer>();
    preparer->prepare(recipe(QStringLiteral("English+German")));
    ASSERT_TRUE(preparer->preparing());
    preparer.reset();
    EXPECT_GT(QThreadPool::globalInstance()->activeThreadCount(), 0);
    QThreadPool::globalInstance()->waitForDone();
    // Nothing is delivered to the preparer that is gone.
    QCoreApplication::processEvents();
}

// The picture reaches the engine at its own depth and reads as the same
// picture written to a file and read back does.
TEST_F(PreparerTest, PicturesAreHandedOverAtTheirOwnDepth)
{
    const QImage rgb = picture(kSentence);
    QImage inverted = rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    inverted.invertPixels();
    inverted.setColorTable({inverted.color(1), inverted.color(0)});
    const QImage pictures[] = {rgb, rgb.convertToFormat(QImage::Format_Grayscale8),
                               rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither),
                               inverted, rgb.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    TTesseractOCR4 engine;
    ASSERT_TRUE(
        engine.Initialize(tessdata(), QStringLiteral("English"), TOcrEngineMode::oemLSTMOnly));
    for (const QImage& picture : pictures) {
        SCOPED_TRACE(int(picture.format()));
        ASSERT_TRUE(engine.SetImage(picture, 300));
        EXPECT_EQ(engine.GetSourceImageBMP().size(), picture.size());
        engine.Recognize();
        EXPECT_EQ(engine.UTF8Text().simplified(), kSentence);
        EXPECT_EQ(engine.GetSourceImageBMP().convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32));
    }
}

// A batch takes the spare only when it is ready for its recipe and started;
// the preparer has none left after it.
TEST_F(PreparerTest, ASpareIsTakenOnlyForItsRecipe)
{
    EnginePreparer preparer;
    EXPECT_EQ(preparer.takeSpare(recipe(QStringLiteral("English"))), nullptr);
    preparer.prepare(recipe(QStringLiteral("English")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preparer.hasSpareFor(recipe(QStringLiteral("English"))); }, 120000));
    EXPECT_EQ(preparer.takeSpare(recipe(QStringLiteral("German"))), nullptr);
    std::unique_ptr<TTesseractOCR4> spare = preparer.takeSpare(recipe(QStringLiteral("English")));
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(preparer.hasSpareFor(recipe(QStringLiteral("English"))));
    EXPECT_EQ(readHere(*spare, picture(kSentence)), kSentence);

    // A spare that did not start is no engine to read with.
    ASSERT_TRUE(test::writeFileBytes(tessdata() + QStringLiteral("Broken.traineddata"), "junk"));
    preparer.prepare(recipe(QStringLiteral("Broken")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preparer.hasSpareFor(recipe(QStringLiteral("Broken"))); }, 120000));
    EXPECT_EQ(preparer.takeSpare(recipe(QStringLiteral("Broken"))), nullptr);
}

} // namespace
} // namespace scrivo
