#include "cli/ResolveStream.h"

#include <cstdint>
#include <string>
#include <vector>

// A toolchain without threads (the win32 thread model of older MinGW) resolves with one job.
#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
#define MORV_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

struct ResolveStream::Batch {
    // A line as the reader took it: whole (a stretch of Texts), or already read by the reader
    // (a long line): then its code and echo are in Texts.
    struct Entry {
        bool Whole;
        bool Blank;
        bool HasCode;
        uint32_t At;  // Whole: the line; else the code, then the echo right after it
        uint32_t Length;
        uint32_t EchoLength;
    };

    void Clear() {
        Texts.clear();
        Entries.clear();
        Output.clear();
        Warnings.clear();
        CodesFailed = false;
    }

    std::string Texts;
    std::vector<Entry> Entries;
    std::string Output;
    std::string Warnings;
    bool CodesFailed = false;
};

int32_t DefaultJobs() {
#ifdef MORV_THREADS
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(cores);
#else
    return 1;
#endif
}

bool ResolveStream::FillBatch(const TextSource& next, CodeLine& line, Batch& batch) const {
    batch.Clear();
    while (batch.Entries.size() < BatchLines && batch.Texts.size() < BatchBytes) {
        const auto at = static_cast<uint32_t>(batch.Texts.size());
        const LineSource::LineKind kind = next(batch.Texts, line);
        if (kind == LineSource::LineKind::None) return false;
        if (kind == LineSource::LineKind::Whole) {
            batch.Entries.push_back(
                {true, false, false, at, static_cast<uint32_t>(batch.Texts.size() - at), 0});
            continue;
        }
        const std::optional<std::string_view> code = line.Code();
        if (code) batch.Texts += *code;
        batch.Texts += line.Echo();
        batch.Entries.push_back({false, line.Blank(), code.has_value(), at,
                                 static_cast<uint32_t>(code ? code->size() : 0),
                                 static_cast<uint32_t>(line.Echo().size())});
    }
    return true;
}

void ResolveStream::AnswerText(bool blank, std::optional<std::string_view> code, std::string_view echo,
                               Batch& batch, Scratch& scratch, std::string& out) const {
    if (blank) {
        // Text answers leave blank lines out; the others keep every line in step.
        if (Resolve.Format != AnswerFormat::Text) AppendFailure(Resolve.Format, "", "blank line", out);
        return;
    }
    if (code && AnswerCode(*code, batch, scratch, out)) return;
    AppendFailure(Resolve.Format, echo, "cannot decode", out);
    batch.CodesFailed = true;
}

bool ResolveStream::AnswerCode(std::string_view code, Batch& batch, Scratch& scratch, std::string& out) const {
    const FieldOptions field = FieldForCode(Field, code, &batch.Warnings);
    const bool withSteps = !Resolve.Summary && Resolve.Format != AnswerFormat::Tsv;
    if (!ResolveCode(code, field.Width, field.Height, Field.Connections, withSteps, scratch.Result)) return false;
    AppendAnswer(Resolve.Format, Resolve.Summary, code, scratch.Result, out);
    return true;
}

void ResolveStream::AnswerBatch(Batch& batch, Scratch& scratch, std::string& out) const {
    const std::string_view texts(batch.Texts);
    for (const Batch::Entry& entry : batch.Entries) {
        if (entry.Whole) {
            // Most lines are a bracketed code alone: answered without the full line reader,
            // which still reads those that do not decode, for their echo.
            const std::optional<std::string_view> quick =
                CodeLine::BracketedCode(texts.substr(entry.At, entry.Length));
            if (quick) {
                const size_t warned = batch.Warnings.size();
                if (AnswerCode(*quick, batch, scratch, out)) continue;
                batch.Warnings.resize(warned);  // the full reading warns again
            }
            scratch.Line.Clear();
            scratch.Line.Take(texts.substr(entry.At, entry.Length));
            AnswerText(scratch.Line.Blank(), scratch.Line.Code(), scratch.Line.Echo(), batch, scratch, out);
        } else {
            const std::string_view code = texts.substr(entry.At, entry.Length);
            AnswerText(entry.Blank, entry.HasCode ? std::optional<std::string_view>(code) : std::nullopt,
                       texts.substr(entry.At + entry.Length, entry.EchoLength), batch, scratch, out);
        }
    }
}

bool ResolveStream::Run(const TextSource& next, OutputBuffer& out, std::ostream& err) {
    out.Text() += AnswerHeader(Resolve.NoHeader ? AnswerFormat::Text : Resolve.Format);
#ifdef MORV_THREADS
    if (Resolve.Jobs > 1) return RunParallel(next, out, err);
#endif
    return RunAlone(next, out, err);
}

bool ResolveStream::RunAlone(const TextSource& next, OutputBuffer& out, std::ostream& err) {
    CodeLine line;
    Batch batch;
    Scratch scratch;
    bool decoded = true;
    bool more = true;
    while (more) {
        more = FillBatch(next, line, batch);
        AnswerBatch(batch, scratch, out.Text());
        if (!batch.Warnings.empty()) err << batch.Warnings;
        decoded = decoded && !batch.CodesFailed;
        if (!out.WriteIfFull()) break;
    }
    return decoded;
}

#ifdef MORV_THREADS
bool ResolveStream::RunParallel(const TextSource& next, OutputBuffer& out, std::ostream& err) {
    // Batches go round a ring: the reader fills slot n % size once the answers of batch
    // n - size are written, the workers answer the batches in turn, and this thread writes
    // them in order. The ring's size bounds the memory.
    const auto workers = static_cast<size_t>(Resolve.Jobs);
    const size_t size = 2 * workers + 2;
    std::vector<Batch> ring(size);
    std::vector<char> answered(size, 0);
    std::mutex lock;
    std::condition_variable changed;
    uint64_t filled = 0;   // batches the reader has filled
    uint64_t taken = 0;    // batches a worker has taken
    uint64_t written = 0;  // batches written
    bool ended = false;    // the reader has filled its last batch
    bool stop = false;     // the output failed: everyone stops

    std::thread reader([&] {
        CodeLine line;
        for (;;) {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return stop || filled - written < size; });
            if (stop) break;
            Batch& batch = ring[filled % size];
            held.unlock();
            const bool more = FillBatch(next, line, batch);
            held.lock();
            ++filled;
            ended = !more;
            changed.notify_all();
            if (!more) break;
        }
        const std::lock_guard<std::mutex> held(lock);
        ended = true;
        changed.notify_all();
    });
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            Scratch scratch;
            for (;;) {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return stop || taken < filled || ended; });
                if (stop || taken == filled) break;  // taken == filled here only once ended
                const uint64_t n = taken++;
                held.unlock();
                Batch& batch = ring[n % size];
                AnswerBatch(batch, scratch, batch.Output);
                held.lock();
                answered[n % size] = 1;
                changed.notify_all();
            }
        });
    }

    bool decoded = true;
    for (;;) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] {
            return (written < filled && answered[written % size]) || (ended && written == filled);
        });
        if (written == filled) break;
        Batch& batch = ring[written % size];
        held.unlock();
        if (!batch.Warnings.empty()) err << batch.Warnings;
        decoded = decoded && !batch.CodesFailed;
        out.Text() += batch.Output;
        const bool wrote = out.WriteIfFull();
        held.lock();
        answered[written % size] = 0;
        ++written;
        if (!wrote) stop = true;
        changed.notify_all();
        if (!wrote) break;
    }
    reader.join();
    for (std::thread& worker : pool) worker.join();
    return decoded;
}
#else
bool ResolveStream::RunParallel(const TextSource& next, OutputBuffer& out, std::ostream& err) {
    return RunAlone(next, out, err);
}
#endif
