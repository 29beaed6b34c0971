// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace scrivo::test
{

// Takes the place of the desktop's browser while it lives: every address
// handed to QDesktopServices::openUrl under one of its schemes is recorded
// instead of opened.
class ScopedUrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit ScopedUrlCatcher(QStringList schemes = {QStringLiteral("http"),
                                                     QStringLiteral("https")});
    ~ScopedUrlCatcher() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList m_schemes;
};

} // namespace scrivo::test
