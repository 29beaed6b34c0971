// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace scrivo
{

// The application object. It is the general error display: an exception
// that escapes a command handler is caught at the event loop and shown in a
// modal box with its own text; the command is abandoned, the application
// keeps running.
class ScrivoApplication : public QApplication
{
    Q_OBJECT
public:
    ScrivoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The box the general error display shows; also used by tests.
    static void showError(const QString& message);
};

} // namespace scrivo
