// SPDX-License-Identifier: GPL-3.0-or-later
// "Clean Up Pages Automatically" in the main window's Settings menu: on by
// default, stored at once, read back at the next start, translated.
#include "app/core/settingkeys.h"
#include "app/windowfixture.h"

#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

class CleanUpSettingTest : public test::WindowTest
{
protected:
    QAction* cleanUpItem() const { return action(QStringLiteral("CleanUpPagesAutomatically1")); }
};

TEST_F(CleanUpSettingTest, OnByDefaultStoredAtOnceAndKeptForTheNextStart)
{
    QAction* item = cleanUpItem();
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
    EXPECT_FALSE(cleanUpItem()->isChecked());

    cleanUpItem()->trigger();
    EXPECT_EQ(setting(settings::kCleanUpPages), QStringLiteral("ON"));
    createWindow();
    EXPECT_TRUE(cleanUpItem()->isChecked());
}

TEST_F(CleanUpSettingTest, ItemIsTranslated)
{
    createWindowInLanguage(QStringLiteral("de_DE"));
    EXPECT_EQ(cleanUpItem()->text(), QStringLiteral("Seiten automatisch bereinigen"));
    createWindowInLanguage(QStringLiteral("fr_FR"));
    EXPECT_EQ(cleanUpItem()->text(), QStringLiteral("Nettoyer automatiquement les pages"));
}

} // namespace
