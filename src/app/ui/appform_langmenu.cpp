// The language download menu of Button5: 16 common languages, then 27 more
// in a submenu. Each item carries the code file name the download asks for;
// its English name is kept untranslated as the item's data.
#include "app/ui/appform.h"
#include "common/core/translation.h"

#include <QAction>
#include <QMenu>

namespace scrivo
{
namespace
{

// One row of the download menu. itemName and codeFile point at string literals in the lists below
// and become QStrings only when the item is built; englishName stays untranslated while shownName
// is already run through TranslateText.
struct DownloadLanguage {
    const char* itemName;
    QString englishName;
    QString shownName;
    const char* codeFile;
};

// The list is built anew on each call, so the captions follow whatever translation is active when
// the menu is made. The items appear in this order, which is alphabetical by English name.
QList<DownloadLanguage> commonLanguages()
{
    // Each row is {object name, English name, caption, code file}. Keeping a row's fields in step
    // matters: the caption a user picks decides which code file is asked for.
    return {
        {"Arabic1", QStringLiteral("Arabic"), TranslateText(QStringLiteral("Arabic")),
         "ara.traineddata"},
        {"ChineseSimplified1", QStringLiteral("Chinese (Simplified)"),
         TranslateText(QStringLiteral("Chinese (Simplified)")), "chi_sim.traineddata"},
        {"ChineseTraditional1", QStringLiteral("Chinese (Traditional)"),
         TranslateText(QStringLiteral("Chinese (Traditional)")), "chi_tra.traineddata"},
        {"Czech1", QStringLiteral("Czech"), TranslateText(QStringLiteral("Czech")),
         "ces.traineddata"},
        {"Dutch1", QStringLiteral("Dutch"), TranslateText(QStringLiteral("Dutch")),
         "nld.traineddata"},
        {"French1", QStringLiteral("French"), TranslateText(QStringLiteral("French")),
         "fra.traineddata"},
        {"German1", QStringLiteral("German"), TranslateText(QStringLiteral("German")),
         "deu.traineddata"},
        {"Italian1", QStringLiteral("Italian"), TranslateText(QStringLiteral("Italian")),
         "ita.traineddata"},
        {"Japanese1", QStringLiteral("Japanese"), TranslateText(QStringLiteral("Japanese")),
         "jpn.traineddata"},
        {"Korean1", QStringLiteral("Korean"), TranslateText(QStringLiteral("Korean")),
         "kor.traineddata"},
        {"Polish1", QStringLiteral("Polish"), TranslateText(QStringLiteral("Polish")),
         "pol.traineddata"},
        {"Portuguese1", QStringLiteral("Portuguese"), TranslateText(QStringLiteral("Portuguese")),
         "por.traineddata"},
        {"Russian1", QStringLiteral("Russian"), TranslateText(QStringLiteral("Russian")),
         "rus.traineddata"},
        {"Spanish1", QStringLiteral("Spanish"), TranslateText(QStringLiteral("Spanish")),
         "spa.traineddata"},
        {"Swedish1", QStringLiteral("Swedish"), TranslateText(QStringLiteral("Swedish")),
         "swe.traineddata"},
        {"Vietnamese1", QStringLiteral("Vietnamese"), TranslateText(QStringLiteral("Vietnamese")),
         "vie.traineddata"},
    };
}

// The same shape as commonLanguages, for the submenu. Because a language's row lives in only one
// of the two lists, it is offered once, either at the top level or under More Languages.
QList<DownloadLanguage> moreLanguages()
{
    // The item names are used as written; a name here need not match its English name letter for
    // letter.
    return {
        {"Bengali1", QStringLiteral("Bengali"), TranslateText(QStringLiteral("Bengali")),
         "ben.traineddata"},
        {"Bulgarian1", QStringLiteral("Bulgarian"), TranslateText(QStringLiteral("Bulgarian")),
         "bul.traineddata"},
        {"Croatian1", QStringLiteral("Croatian"), TranslateText(QStringLiteral("Croatian")),
         "hrv.traineddata"},
        {"Danish1", QStringLiteral("Danish"), TranslateText(QStringLiteral("Danish")),
         "dan.traineddata"},
        {"Faroese1", QStringLiteral("Faroese"), TranslateText(QStringLiteral("Faroese")),
         "fao.traineddata"},
        {"Finnish1", QStringLiteral("Finnish"), TranslateText(QStringLiteral("Finnish")),
         "fin.traineddata"},
        {"Greek1", QStringLiteral("Greek"), TranslateText(QStringLiteral("Greek")),
         "ell.traineddata"},
        {"Hebrew1", QStringLiteral("Hebrew"), TranslateText(QStringLiteral("Hebrew")),
         "heb.traineddata"},
        {"Hindi1", QStringLiteral("Hindi"), TranslateText(QStringLiteral("Hindi")),
         "hin.traineddata"},
        {"Hungarian1", QStringLiteral("Hungarian"), TranslateText(QStringLiteral("Hungarian")),
         "hun.traineddata"},
        {"Kannada1", QStringLiteral("Kannada"), TranslateText(QStringLiteral("Kannada")),
         "kan.traineddata"},
        {"Lao1", QStringLiteral("Lao"), TranslateText(QStringLiteral("Lao")), "lao.traineddata"},
        {"Latvian1", QStringLiteral("Latvian"), TranslateText(QStringLiteral("Latvian")),
         "lav.traineddata"},
        {"Macedonian1", QStringLiteral("Macedonian"), TranslateText(QStringLiteral("Macedonian")),
         "mkd.traineddata"},
        {"Norwegian1", QStringLiteral("Norwegian"), TranslateText(QStringLiteral("Norwegian")),
         "nor.traineddata"},
        {"Persian1", QStringLiteral("Persian"), TranslateText(QStringLiteral("Persian")),
         "fas.traineddata"},
        {"Punjabi1", QStringLiteral("Punjabi"), TranslateText(QStringLiteral("Punjabi")),
         "pan.traineddata"},
        {"Romanian1", QStringLiteral("Romanian"), TranslateText(QStringLiteral("Romanian")),
         "ron.traineddata"},
        {"Serbian1", QStringLiteral("Serbian"), TranslateText(QStringLiteral("Serbian")),
         "srp.traineddata"},
        {"Slovak1", QStringLiteral("Slovak"), TranslateText(QStringLiteral("Slovak")),
         "slk.traineddata"},
        {"Slovenian1", QStringLiteral("Slovenian"), TranslateText(QStringLiteral("Slovenian")),
         "slv.traineddata"},
        {"amil1", QStringLiteral("Tamil"), TranslateText(QStringLiteral("Tamil")),
         "tam.traineddata"},
        {"elugu1", QStringLiteral("Telugu"), TranslateText(QStringLiteral("Telugu")),
         "tel.traineddata"},
        {"hai1", QStringLiteral("Thai"), TranslateText(QStringLiteral("Thai")), "tha.traineddata"},
        {"urkish1", QStringLiteral("Turkish"), TranslateText(QStringLiteral("Turkish")),
         "tur.traineddata"},
        {"Ukrainian1", QStringLiteral("Ukrainian"), TranslateText(QStringLiteral("Ukrainian")),
         "ukr.traineddata"},
        {"Urdu1", QStringLiteral("Urdu"), TranslateText(QStringLiteral("Urdu")), "urd.traineddata"},
    };
}

// Appends to whatever the menu already holds, so createLanguageMenu controls what comes before
// each group by the order of its calls.
void addLanguages(QMenu* menu, const QList<DownloadLanguage>& languages)
{
    // One action per row, in list order; an empty list adds nothing.
    for (const DownloadLanguage& language : languages) {
        // The caption is the translated name, so no code should pick a language by the item's
        // text.
        QAction* item = menu->addAction(language.shownName);
        // The object name is what lets other code reach a single item with findChild.
        item->setObjectName(QLatin1String(language.itemName));
        // The data is a two-string list, English name first and code file second, and readers must
        // unpack it in that order. For example, the German item carries "German" and
        // "deu.traineddata" whatever language its caption is in.
        item->setData(QStringList{language.englishName, QLatin1String(language.codeFile)});
    }
}

} // namespace

// The common languages go on the popup itself, then a separator and the submenu with the rest, so
// the submenu always sits last.
void TAppForm::createLanguageMenu()
{
    // Parented to the window, so Qt deletes it with the window. It is not put in the menu bar
    // here; it is only created.
    PopupMenuLang = new QMenu(this);
    PopupMenuLang->setObjectName(QStringLiteral("PopupMenuLang"));
    addLanguages(PopupMenuLang, commonLanguages());
    PopupMenuLang->addSeparator();
    // The submenu's parent is the popup, so it is deleted with it. Its caption is translated at
    // creation, just like the items.
    auto* more = new QMenu(TranslateText(QStringLiteral("More Languages")), PopupMenuLang);
    more->setObjectName(QStringLiteral("More1"));
    // Added after the separator, so it follows the common languages. It is filled only after being
    // added, which is harmless because the submenu is the same object either way.
    PopupMenuLang->addMenu(more);
    addLanguages(more, moreLanguages());
}

} // namespace scrivo
