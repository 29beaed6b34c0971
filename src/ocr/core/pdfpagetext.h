// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace Poppler
{
class Document;
}

namespace scrivo
{

// The text a PDF already carries on its pages, as Poppler finds it: drawn
// text of a born-digital page, or the invisible text of a page made
// searchable before. One object serves one thread; objects on different
// threads are independent.
class PdfPageText
{
public:
    // Opens pdf with password (empty: none). isOpen() tells whether it did.
    explicit PdfPageText(const QString& pdf, const QByteArray& password = {});
    ~PdfPageText();
    PdfPageText(const PdfPageText&) = delete;
    PdfPageText& operator=(const PdfPageText&) = delete;

    bool isOpen() const { return m_document != nullptr; }
    int pageCount() const;
    // Yes when page (0-based) carries any text other than white space.
    bool hasText(int page) const;
    // The page's text in Poppler's reading order; empty when it has none or
    // the page cannot be read.
    QString text(int page) const;

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace scrivo
