// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace scrivo
{

// Keyboard mnemonics ("&File": Alt+F) for the captions of one menu, chosen
// from the captions as they are shown, so every interface language gets its
// own without a list to keep in step with the language files.

// The captions in their order, each with one mnemonic where a letter or
// digit is free: a mark already in a caption is kept unless an earlier one
// took its letter; otherwise the first free word-initial letter, then any
// free letter or digit; when none is free (a long list of names), the
// first word-initial letter all the same. Letters are told apart as Qt's
// menus do (case ignored). A literal "&" stays literal ("&&"); the key after
// a tab is never chosen. Captions without letters or digits get no mark.
QStringList withMnemonics(const QStringList& captions);

// The upper-case mnemonic of a caption ('F' for "&File"), null when none.
QChar mnemonicOf(const QString& caption);

} // namespace scrivo
