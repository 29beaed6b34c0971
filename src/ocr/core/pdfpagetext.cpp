// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/pdfpagetext.h"

#include <poppler-qt6.h>

namespace scrivo
{
namespace
{

// Poppler prints every problem of a damaged file; a page that cannot be
// read simply has no text here.
void quietPoppler(const QString&, const QVariant&) {}

} // namespace

PdfPageText::PdfPageText(const QString& pdf, const QByteArray& password)
{
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(quietPoppler, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    m_document = Poppler::Document::load(pdf, password, password);
    if (m_document && m_document->isLocked())
        m_document.reset();
}

PdfPageText::~PdfPageText() = default;

int PdfPageText::pageCount() const
{
    return m_document ? m_document->numPages() : 0;
}

bool PdfPageText::hasText(int page) const
{
    return !text(page).trimmed().isEmpty();
}

QString PdfPageText::text(int page) const
{
    if (!m_document || page < 0 || page >= m_document->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> read = m_document->page(page);
    // An empty rectangle asks for the whole page, in reading order.
    return read ? read->text(QRectF()) : QString();
}

} // namespace scrivo
