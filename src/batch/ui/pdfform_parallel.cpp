// A batch run on every processor core: the queue goes to a reader that reads
// several pages at once, each on an engine of its own. The main window still shows
// each page as it starts and its Start button stops the run.
#include "batch/ui/batchhost.h"
#include "batch/ui/pdfform.h"
#include "ocr/core/parallelpages.h"

#include <QProgressBar>
#include <QThread>

namespace scrivo
{

void TFormPDF::startParallelReading()
{
    const PageEngineSettings recipe = m_host.batchEngineRecipe();
    const int limit = parallelEngineLimit(QThread::idealThreadCount(), m_run.size(),
                                          availableMemoryBytes(), languageCount(recipe.language));
    m_reader = std::make_unique<ParallelPageReader>(
        m_run.size(), recipe, limit, [this](int index) { return prepareParallelPage(index); });
    connect(m_reader.get(), &ParallelPageReader::pageStarted, this,
            [this] { showPageStarted(m_reader->started()); });
    connect(m_reader.get(), &ParallelPageReader::pageEnded, this,
            [this] { ProgressBar1->setValue(m_reader->ended()); });
    connect(
        m_reader.get(), &ParallelPageReader::pageSkipped, this,
        [this](int index, const QString& reason) { noteSkipped(m_run.queue().at(index), reason); });
    connect(m_reader.get(), &ParallelPageReader::pageRead, this,
            [this](int index, TTesseractOCR4& engine, const PagePicture& page) {
                m_run.setText(index, engine.UTF8Text());
                m_host.addBatchPage(engine, page.picture);
            });
    connect(m_reader.get(), &ParallelPageReader::finished, this, &TFormPDF::finishParallelReading);
    m_host.beginParallelBatch([this] { m_reader->cancel(); });
    m_reader->start();
}

// The page is opened in the main window as a one-at-a-time run opens it, so
// its engine gets the same picture (and the view shows the newest page).
PagePicture TFormPDF::prepareParallelPage(int index)
{
    m_host.openBatchPage(m_run.queue().at(index));
    return m_host.batchHandOff();
}

void TFormPDF::finishParallelReading()
{
    m_host.endParallelBatch(m_reader->cancelled());
    finishRun();
}

} // namespace scrivo
