// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/correctedlayer.h"
#include "ocr/core/layoutplacement.h"

#include <QImage>
#include <QString>
#include <memory>

namespace scrivo
{

class TTesseractOCR4;

// The layout formats of digitisation tools: words with their places.
enum class LayoutFormat { Hocr, Alto };

// An hOCR or ALTO XML document in the making, in the engine's own
// renderers' words. Pages may come in any order and from several engines at
// once, each at its place in the document; every page's text goes to a
// private temporary folder, so memory does not grow with the pages. Like a
// searchable PDF it holds the text as recognised.
class LayoutDocument
{
public:
    // Throws ScrivoError when no temporary folder can be made.
    LayoutDocument(LayoutFormat format, const QString& title);
    ~LayoutDocument();

    // Adds engine's last recognised page at place (0-based; a place added
    // again is replaced), or after the last place added. picture is what it
    // read, at ppi (0: unknown); placement carries its boxes onto the
    // user's picture and names it. Any thread, for the engine's own thread.
    // Throws ScrivoError when the engine holds no recognised page or the
    // page cannot be kept.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int place,
                 const LayoutPlacement& placement = {});
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi);
    int pageCount() const;
    // The pages in the order of their places, as one document; replaces the
    // file at path atomically. Throws ScrivoError when there are no pages or
    // the file cannot be written (an earlier file then stays).
    void save(const QString& path) const;
    // As save, each page with its words as corrector makes them; a page
    // whose words it does not match is written as recognised. Returns how
    // many pages were.
    int save(const QString& path, const PageWordCorrector& corrector) const;

private:
    struct Pages;
    std::unique_ptr<Pages> m_pages;
};

// Both layout documents of one run, made page by page together; pages may
// come from several engines at once. A document that cannot be made or
// fails is dropped with the reason; the other goes on.
class LayoutDocuments
{
public:
    LayoutDocuments();
    explicit LayoutDocuments(const QString& title);
    ~LayoutDocuments();
    LayoutDocuments(LayoutDocuments&&) noexcept;
    LayoutDocuments& operator=(LayoutDocuments&&) noexcept;

    // As LayoutDocument::addPage (place -1: after the last); any thread.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi, int place,
                 const LayoutPlacement& placement = {});
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi);
    // Null when the document failed (see error) or none was made. Once the
    // pages are in.
    LayoutDocument* document(LayoutFormat format) const;
    QString error() const;

private:
    struct Documents;
    std::unique_ptr<Documents> m_documents;
};

} // namespace scrivo
