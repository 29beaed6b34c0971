// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/backgroundjob.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

namespace scrivo
{

// Paging through a PDF's pages before they are read: each page is drawn on
// a worker as the batch would read it (the page's own scan, else Poppler at
// the PDF resolution) and handed over with its number. A turn asked while a
// page is still being drawn replaces that one.
class PdfPageBrowser : public QObject
{
    Q_OBJECT
public:
    explicit PdfPageBrowser(QObject* parent = nullptr);

    // Starts with page 1. A file that gives no page changes nothing.
    void open(const QString& path, const QByteArray& password, int dpi);
    // The next or the previous page; false (nothing happens) at either end
    // or when no PDF is open.
    bool next();
    bool previous();
    // The picture shown is no longer the PDF's.
    void close();

    bool isOpen() const { return m_pages > 0; }
    const QString& path() const { return m_path; }
    int page() const { return m_page; }
    int pageCount() const { return m_pages; }

signals:
    void pageReady(const QImage& picture, int page, int pages);
    // The file opened last gives no first page (damaged, locked, empty or
    // too large to draw).
    void noPage(const QString& path);

private:
    struct Drawn {
        QImage picture;
        int pages = 0;
    };
    bool turnTo(int page);

    QString m_path;
    QByteArray m_password;
    int m_dpi = 300;
    int m_page = 0;   // the page shown (1-based)
    int m_pages = 0;  // 0 until the first page is shown
    int m_wanted = 0; // the page being drawn
    BackgroundJob m_job;
};

} // namespace scrivo
