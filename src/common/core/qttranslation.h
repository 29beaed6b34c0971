// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace scrivo
{

// Qt's own texts (the file dialogs' labels, the standard buttons of message
// boxes) in the loaded interface language, from the
// translations Qt installs beside itself. Null when no interface language is
// loaded, its locale is unknown or Qt carries no translation for it. The
// caller installs the translator and keeps it as long as windows show.
std::unique_ptr<QTranslator> LoadQtTranslations();

} // namespace scrivo
