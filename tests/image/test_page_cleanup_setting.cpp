// "Clean Up Pages Automatically" in the main window's Settings menu: on by
// default, stored at once, read back at the next start, translated.
#include "app/core/settingkeys.h"
#include "app/windowfixture.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

using CleanUpSettingTest = test::WindowTest;

QAction* cleanUpItem(const test::WindowTest& fixture)
{
    return fixture.window->findChild<QAction*>(QStringLiteral("CleanUpPagesAutomatically1"));
}

TEST_F(CleanUpSettingTest, OnByDefaultStoredAtOnceAndKeptForTheNextStart)
{
    QAction* item = cleanUpItem(*this);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(item->text(), QStringLiteral("Clean Up Pages Automatically"));
    // Showing the stored state writes nothing.
    EXPECT_EQ(setting(settings::kCleanUpPages), QString());
    EXPECT_TRUE(settings::cleanUpPagesFrom(setting(settings::kCleanUpPages)));

    item->trigger();
    EXPECT_EQ(setting(settings::kCleanUpPages), QStringLiteral("OFF"));
    EXPECT_FALSE(settings::cleanUpPagesFrom(setting(settings::kCleanUpPages)));
    createWindow();
    EXPECT_FALSE(cleanUpItem(*this)->isChecked());

    cleanUpItem(*this)->trigger();
    EXPECT_EQ(setting(settings::kCleanUpPages), QStringLiteral("ON"));
    createWindow();
    EXPECT_TRUE(cleanUpItem(*this)->isChecked());
}

TEST_F(CleanUpSettingTest, ItemIsTranslated)
{
    createWindowInLanguage(QStringLiteral("de_DE"));
    EXPECT_EQ(cleanUpItem(*this)->text(), QStringLiteral("Seiten automatisch bereinigen"));
    createWindowInLanguage(QStringLiteral("fr_FR"));
    EXPECT_EQ(cleanUpItem(*this)->text(), QStringLiteral("Nettoyer automatiquement les pages"));
}

} // namespace
