// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/recognisedpage.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Pix;

namespace tesseract
{
class TessBaseAPI;
class TessResultRenderer;
} // namespace tesseract

namespace scrivo
{

// The engine's own engine-mode numbers.
enum class TOcrEngineMode : int {
    oemTesseractOnly = 0,
    oemLSTMOnly = 1,
    oemTesseractLSTMCombined = 2,
    oemDefault = 3,
};

// The engine's own page-segmentation numbers, those the application uses.
enum class TessPageSegMode : int {
    PSM_AUTO_OSD = 1,
    PSM_SINGLE_BLOCK = 6,
    PSM_SPARSE_TEXT_OSD = 12,
};

// Yes when the last engine preparation initialised its engine. User-interface
// thread only.
inline bool EngineReady = false;

// One engine handle with its source image. One thread at a time uses it (any
// thread: engines are made on one worker and read on another); recognition
// runs on the thread that asks for it, and its begin, progress and end
// reports are handled there. Meanwhile only CancelRecognize and Busy may be
// called from another thread.
class TTesseractOCR4
{
public:
    using BeginHandler = std::function<void(TTesseractOCR4& sender)>;
    // cancel is this engine's cancel flag; setting it stops its recognition.
    using ProgressHandler = std::function<void(TTesseractOCR4& sender, int progress, bool& cancel)>;
    using EndHandler = std::function<void(TTesseractOCR4& sender, bool canceled)>;

    // Throws ScrivoError when no engine handle can be made.
    TTesseractOCR4();
    // Never while a recognition runs: whoever started it waits for its end
    // (cancelling it first, when the engine should go at once).
    ~TTesseractOCR4();
    TTesseractOCR4(const TTesseractOCR4&) = delete;
    TTesseractOCR4& operator=(const TTesseractOCR4&) = delete;

    // dataPath is the trained-data folder; language one or more entry names
    // joined with "+". True when the engine started with at least one
    // language; until it has, recognition yields no text. False while busy.
    bool Initialize(const QString& dataPath, const QString& language, TOcrEngineMode mode);
    // After a failed Initialize: which language file kept the engine from
    // starting and how to mend it, for the user; empty when not known.
    const QString& InitFailureReason() const { return m_initFailureReason; }
    // Reads the image file into the engine. False while busy or when the file
    // cannot be read; then no image is held.
    bool SetImage(const QString& imagePath);
    // Gives the engine the picture itself, at its own depth (see
    // pixFromPicture) and resolution ppi (0: unknown). False while busy or
    // for a null picture; then no image is held.
    bool SetImage(const QImage& picture, int ppi);
    // Drops the image, the last result and what the engine learnt from the
    // pages it read, keeping its models: the next page is read as a freshly
    // initialised engine reads it. False while busy.
    bool ForgetPage();
    // A copy of the image the engine holds; a null image when it holds none.
    QImage GetSourceImageBMP() const;
    // Limits recognition to the rectangle (ignored while busy).
    void SetRectangle(int left, int top, int right, int bottom);
    // Ignored while busy.
    void SetPageSegMode(TessPageSegMode mode);
    // The page-segmentation value the engine holds now.
    int PageSegMode() const;
    // The engine-mode value the engine was last initialised with.
    int EngineMode() const;

    // Runs the recognition here and returns after its end report; ignored
    // while busy. A handler's error does not cut the run short: the first
    // one is passed on after the end report.
    void Recognize();
    // Only while busy, from any thread: sets this engine's cancel flag, which
    // the running recognition reads; other engines run on.
    void CancelRecognize();

    bool Busy() const { return m_busy.load(); }
    // Yes when the last recognition ended with an engine error rather than
    // a result or a cancel; its text is then empty.
    bool Failed() const { return m_failed; }
    int Progress() const { return m_progress.load(); }
    // The recognised text with the engine's LF line ends; empty after a
    // failed or cancelled recognition.
    const QString& UTF8Text() const { return m_text; }
    const QString& DataPath() const { return m_dataPath; }

    // True after a completed (not cancelled, not failed) recognition, until
    // the next one starts.
    bool HasRecognisedPage() const { return !Busy() && m_recognised.load(); }
    // Adds the last recognised page to a result renderer: picture (taken
    // over) replaces the engine's input image and is placed at ppi, with the
    // recognised words at their places. False while busy, without a
    // completed recognition, or when the renderer fails.
    bool AddRecognisedPage(tesseract::TessResultRenderer* renderer, Pix* picture, int ppi);
    // The last recognised page, placed as AddRecognisedPage places it, handed
    // to read (which returns whether it succeeded): for the renderers' page
    // texts taken without a renderer. False as AddRecognisedPage.
    bool ReadRecognisedPage(Pix* picture, int ppi,
                            const std::function<bool(tesseract::TessBaseAPI*)>& read);

    // The words of the last completed recognition: boxes in pixels of the
    // picture the engine read, the engine's confidences, and where each word
    // stands in UTF8Text (line and column). Empty without a completed
    // recognition.
    std::vector<RecognisedWord> RecognisedWords() const;
    // The engine itself, for result renderers and page steps that need more
    // than this class offers; used on the engine's thread only.
    tesseract::TessBaseAPI* Handle() const { return m_handle; }

    BeginHandler OnRecognizeBegin;
    ProgressHandler OnRecognizeProgress;
    EndHandler OnRecognizeEnd;

private:
    friend struct EngineHooks;

    void runRecognition();
    QString recognizeText(bool& failed);
    std::vector<RecognisedWord> readWords() const;
    void reportProgress(int percent);
    void callHandler(const std::function<void()>& call);

    tesseract::TessBaseAPI* m_handle = nullptr;
    Pix* m_source = nullptr;
    QString m_dataPath;
    QString m_text;
    // RecognisedWords of the page, read from the engine once.
    mutable std::optional<std::vector<RecognisedWord>> m_words;
    QString m_initFailureReason;
    bool m_initialized = false;
    bool m_failed = false;
    std::atomic<bool> m_recognised{false};
    std::atomic<bool> m_busy{false};
    // Set from any thread, read by the recognising one.
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_progress{0};
    std::exception_ptr m_handlerError;
};

} // namespace scrivo
