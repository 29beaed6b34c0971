// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/engine.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/enginepicture.h"
#include "ocr/core/languagefilecheck.h"

#include <QFile>
#include <cfenv>
#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/capi.h>
#include <utility>

namespace scrivo
{
namespace
{

// The engine's arithmetic relies on quiet floating-point exceptions.
class FloatingPointExceptionsMasked
{
public:
    FloatingPointExceptionsMasked() : m_enabled(fegetexcept()) { fedisableexcept(FE_ALL_EXCEPT); }
    ~FloatingPointExceptionsMasked()
    {
        feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(m_enabled);
    }

private:
    int m_enabled;
};

// Debian's engine runs its matrix code in OpenMP teams. With the runtime's
// default pool, the team threads spin on two cores and a page takes about ten
// times longer than on one thread. The runtime reads its environment once at
// load time, so the thread limit cannot be set from here; the per-thread
// "no active parallel levels" setting gives the same one-thread execution for
// the recognising thread only, however and whenever the library was loaded.
class SingleThreadedTeams
{
public:
    SingleThreadedTeams() : m_levels(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
    ~SingleThreadedTeams() { omp_set_max_active_levels(m_levels); }

private:
    int m_levels;
};

struct MonitorDeleter {
    void operator()(ETEXT_DESC* monitor) const { TessMonitorDelete(monitor); }
};

} // namespace

struct EngineHooks {
    // The engine hands back the object given as its cancel context.
    static bool cancel(void* engine, int)
    {
        return static_cast<TTesseractOCR4*>(engine)->m_cancel.load();
    }

    static bool progress(ETEXT_DESC* monitor, int, int, int, int)
    {
        auto* engine = static_cast<TTesseractOCR4*>(TessMonitorGetCancelThis(monitor));
        engine->reportProgress(TessMonitorGetProgress(monitor));
        return false;
    }
};

TTesseractOCR4::TTesseractOCR4() : m_handle(TessBaseAPICreate())
{
    if (!m_handle)
        throw ScrivoError(TranslateText(QStringLiteral("Tesseract library is not loaded")));
}

TTesseractOCR4::~TTesseractOCR4()
{
    TessBaseAPIEnd(m_handle);
    TessBaseAPIDelete(m_handle);
    pixDestroy(&m_source);
}

bool TTesseractOCR4::Initialize(const QString& dataPath, const QString& language,
                                TOcrEngineMode mode)
{
    if (Busy())
        return false;
    m_dataPath = dataPath;
    const int result =
        TessBaseAPIInit2(m_handle, dataPath.toUtf8().constData(), language.toUtf8().constData(),
                         static_cast<TessOcrEngineMode>(mode));
    // An empty language string "succeeds" with no language loaded, and the
    // engine then crashes in recognition; it counts as a failure here.
    const char* loaded = TessBaseAPIGetInitLanguagesAsString(m_handle);
    m_initialized = result == 0 && loaded && *loaded;
    // The engine tells its reason only on its error stream, which a desktop
    // user never sees.
    m_initFailureReason = m_initialized ? QString() : unloadableLanguageReason(dataPath, language);
    return m_initialized;
}

bool TTesseractOCR4::SetImage(const QString& imagePath)
{
    if (Busy())
        return false;
    pixDestroy(&m_source);
    m_words.reset();
    m_source = pixRead(QFile::encodeName(imagePath).constData());
    if (!m_source)
        return false;
    TessBaseAPISetImage2(m_handle, m_source);
    return true;
}

bool TTesseractOCR4::SetImage(const QImage& picture, int ppi)
{
    if (Busy())
        return false;
    pixDestroy(&m_source);
    m_words.reset();
    m_source = pixFromPicture(picture, ppi);
    if (!m_source)
        return false;
    TessBaseAPISetImage2(m_handle, m_source);
    return true;
}

bool TTesseractOCR4::ForgetPage()
{
    if (Busy())
        return false;
    // Clear keeps the loaded models and settings; the adaptive classifier
    // is what a legacy engine learns from the words it has read.
    TessBaseAPIClear(m_handle);
    if (m_initialized)
        TessBaseAPIClearAdaptiveClassifier(m_handle);
    pixDestroy(&m_source);
    m_recognised = false;
    m_text.clear();
    m_words.reset();
    m_failed = false;
    return true;
}

QImage TTesseractOCR4::GetSourceImageBMP() const
{
    // The engine dereferences its uninitialised core here.
    if (!m_initialized)
        return QImage();
    Pix* input = TessBaseAPIGetInputImage(m_handle);
    if (!input)
        return QImage();
    l_uint8* data = nullptr;
    size_t size = 0;
    if (pixWriteMemBmp(&data, &size, input) != 0 || !data)
        return QImage();
    QImage image = QImage::fromData(data, int(size), "BMP");
    lept_free(data);
    return image;
}

void TTesseractOCR4::SetRectangle(int left, int top, int right, int bottom)
{
    if (!Busy())
        TessBaseAPISetRectangle(m_handle, left, top, right - left, bottom - top);
}

void TTesseractOCR4::SetPageSegMode(TessPageSegMode mode)
{
    if (!Busy())
        TessBaseAPISetPageSegMode(m_handle, static_cast<::TessPageSegMode>(mode));
}

int TTesseractOCR4::PageSegMode() const
{
    return int(TessBaseAPIGetPageSegMode(m_handle));
}

int TTesseractOCR4::EngineMode() const
{
    return int(TessBaseAPIOem(m_handle));
}

void TTesseractOCR4::Recognize()
{
    if (Busy())
        return;
    // The flag is cleared before the engine shows busy: a cancel from another
    // thread that finds it busy is never lost.
    m_cancel = false;
    m_busy = true;
    m_recognised = false;
    m_progress = 0;
    m_text.clear();
    m_words.reset();
    m_failed = false;
    runRecognition();
    if (std::exception_ptr error = std::exchange(m_handlerError, nullptr))
        std::rethrow_exception(error);
}

void TTesseractOCR4::CancelRecognize()
{
    if (Busy())
        m_cancel = true;
}

void TTesseractOCR4::runRecognition()
{
    callHandler([this] {
        if (OnRecognizeBegin)
            OnRecognizeBegin(*this);
    });
    bool failed = false;
    QString text = recognizeText(failed);
    m_busy = false;
    callHandler([this, &text, failed] {
        m_text = std::move(text);
        m_failed = failed;
        if (OnRecognizeEnd)
            OnRecognizeEnd(*this, m_cancel.load());
    });
}

// A cancel is no failure: the engine answers non-zero for both, and the
// cancel flag tells them apart.
QString TTesseractOCR4::recognizeText(bool& failed)
{
    failed = false;
    try {
        std::unique_ptr<ETEXT_DESC, MonitorDeleter> monitor(TessMonitorCreate());
        TessMonitorSetCancelFunc(monitor.get(), &EngineHooks::cancel);
        TessMonitorSetCancelThis(monitor.get(), this);
        TessMonitorSetProgressFunc(monitor.get(), &EngineHooks::progress);
        FloatingPointExceptionsMasked masked;
        SingleThreadedTeams teams;
        if (!m_initialized || TessBaseAPIRecognize(m_handle, monitor.get()) != 0) {
            failed = !m_cancel;
            return QString();
        }
        if (m_cancel)
            return QString();
        m_recognised = true;
        char* utf8 = TessBaseAPIGetUTF8Text(m_handle);
        QString text = QString::fromUtf8(utf8);
        TessDeleteText(utf8);
        return text;
    } catch (...) {
        // The end report must come whatever the engine did.
        failed = true;
        return QString();
    }
}

bool TTesseractOCR4::AddRecognisedPage(tesseract::TessResultRenderer* renderer, Pix* picture,
                                       int ppi)
{
    return ReadRecognisedPage(picture, ppi, [renderer](tesseract::TessBaseAPI* handle) {
        return TessResultRendererAddImage(renderer, handle) != 0;
    });
}

bool TTesseractOCR4::ReadRecognisedPage(Pix* picture, int ppi,
                                        const std::function<bool(tesseract::TessBaseAPI*)>& read)
{
    if (!HasRecognisedPage() || !picture) {
        pixDestroy(&picture);
        return false;
    }
    // The renderers read the page's picture and resolution from the engine.
    TessBaseAPISetInputImage(m_handle, picture);
    TessBaseAPISetSourceResolution(m_handle, ppi);
    FloatingPointExceptionsMasked masked;
    return read(m_handle);
}

namespace
{

// Finds each word in the page text from where the previous one was found,
// so that a word repeated on the page maps to its own place.
class WordLocator
{
public:
    explicit WordLocator(const QString& text) : m_text(text) {}
    void locate(RecognisedWord& word)
    {
        const qsizetype at = m_text.indexOf(word.text, m_offset);
        if (at < 0)
            return;
        for (; m_offset < at; ++m_offset) {
            if (m_text.at(m_offset) == u'\n') {
                ++m_line;
                m_lineStart = m_offset + 1;
            }
        }
        word.line = m_line;
        word.column = int(at - m_lineStart);
        m_offset = at + word.text.size();
    }

private:
    const QString& m_text;
    qsizetype m_offset = 0;
    qsizetype m_lineStart = 0;
    int m_line = 0;
};

} // namespace

std::vector<RecognisedWord> TTesseractOCR4::RecognisedWords() const
{
    if (!HasRecognisedPage())
        return {};
    // The boxes, the proofreading marks and their cut-outs all want them.
    if (!m_words)
        m_words = readWords();
    return *m_words;
}

std::vector<RecognisedWord> TTesseractOCR4::readWords() const
{
    std::vector<RecognisedWord> words;
    TessResultIterator* iterator = TessBaseAPIGetIterator(m_handle);
    if (!iterator)
        return words;
    WordLocator locator(m_text);
    const TessPageIterator* page = TessResultIteratorGetPageIterator(iterator);
    do {
        char* utf8 = TessResultIteratorGetUTF8Text(iterator, tesseract::RIL_WORD);
        if (!utf8)
            continue;
        RecognisedWord word;
        word.text = QString::fromUtf8(utf8);
        TessDeleteText(utf8);
        int left = 0, top = 0, right = 0, bottom = 0;
        TessPageIteratorBoundingBox(page, tesseract::RIL_WORD, &left, &top, &right, &bottom);
        word.box = QRect(left, top, right - left, bottom - top);
        word.confidence = TessResultIteratorConfidence(iterator, tesseract::RIL_WORD);
        locator.locate(word);
        words.push_back(std::move(word));
    } while (TessResultIteratorNext(iterator, tesseract::RIL_WORD));
    TessResultIteratorDelete(iterator);
    return words;
}

void TTesseractOCR4::reportProgress(int percent)
{
    // The engine reports after every word of each pass, and a handler may
    // post each report to another thread: past the start, only a new
    // percentage is worth it.
    if (m_progress.exchange(percent) == percent && percent != 0)
        return;
    callHandler([this, percent] {
        if (!OnRecognizeProgress)
            return;
        bool cancel = m_cancel.load();
        OnRecognizeProgress(*this, percent, cancel);
        if (cancel)
            m_cancel = true;
    });
}

void TTesseractOCR4::callHandler(const std::function<void()>& call)
{
    // A failing handler must not skip the rest of the run: the first error
    // is passed on once the end report has run.
    try {
        call();
    } catch (...) {
        if (!m_handlerError)
            m_handlerError = std::current_exception();
    }
}

} // namespace scrivo
