#include "cli/LineStream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>
#include <vector>

// A toolchain without threads (the win32 thread model of older MinGW) answers with one job.
#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
#define MORV_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {

// The answers of one block, and what came of them.
struct Answers {
    std::string Output;
    std::string Warnings;
    bool Succeeded = true;
    size_t Produced = 0;  // output and warning bytes in all, those written early included
};

// Answers the lines of block into answers; whenever the output reaches limit, spill() is
// asked to take it (false: stop, the output failed).
template <class Spill>
void AnswerBlock(const LineBlock& block, LineAnswerer& answerer, Answers& answers, size_t limit, Spill spill) {
    // Warnings count with the answers: one can be as long as the answer it comes with.
    const auto held = [&answers] { return answers.Output.size() + answers.Warnings.size(); };
    const auto answer = [&](const InputLine& line) {
        const size_t before = held();
        if (!answerer.Answer(line, answers.Output, answers.Warnings)) answers.Succeeded = false;
        answers.Produced += held() - before;
    };
    const std::string_view text(block.Text);
    size_t at = 0;
    while (at < text.size()) {
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        answer(InputLine{text.substr(at, end - at), nullptr});
        at = end + 1;
        if (held() >= limit && !spill()) return;
    }
    if (block.HasLong) answer(InputLine{{}, &block.Long});
}

// Writes the warnings and answers held so far; false once out has failed.
bool Emit(Answers& answers, OutputBuffer& out, std::ostream& err) {
    if (!answers.Warnings.empty()) {
        err << answers.Warnings;
        answers.Warnings.clear();
    }
    out.Append(answers.Output);
    answers.Output.clear();
    return out.WriteIfFull();
}

bool RunAlone(BlockSource& source, const LineStream::AnswererMaker& make, OutputBuffer& out, std::ostream& err) {
    const std::unique_ptr<LineAnswerer> answerer = make();
    LineBlock block;
    Answers answers;
    bool more = true;
    while (more) {
        more = source.NextBlock(block, LineStream::BlockBytes);
        bool good = true;
        AnswerBlock(block, *answerer, answers, LineStream::OutputGoal,
                    [&] { return good = Emit(answers, out, err); });
        if (!good || !Emit(answers, out, err)) break;
        if (block.Flush && !out.Flush()) break;
    }
    return answers.Succeeded;
}

#ifdef MORV_THREADS
// Blocks go round a ring: the reader fills slot n % Size once the answers of block n - Size
// are written, the workers answer the blocks in turn, and the thread that runs it writes
// them in order. The ring's size bounds the memory. Each kind of waiter has a condition of
// its own, so that a change wakes only a thread that it can concern: with small blocks, waking
// every thread at every change costs more than the answers.
class ParallelRun {
  public:
    ParallelRun(BlockSource& source, const LineStream::AnswererMaker& make, OutputBuffer& out, std::ostream& err)
        : Source(source), Make(make), Out(out), Err(err) {}

    ~ParallelRun() {
        {
            const std::lock_guard<std::mutex> held(Lock);
            StopAll();
        }
        for (std::thread& thread : Threads) thread.join();
    }
    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;

    // The number of workers started, 0 to jobs: as many as the system gives.
    int32_t Start(int32_t jobs) {
        Ring.resize(2 * static_cast<size_t>(jobs) + 2);
        try {
            Threads.emplace_back([this] { Guarded([this] { ReadBlocks(); }); });
            for (int32_t w = 0; w < jobs; ++w) Threads.emplace_back([this] { Guarded([this] { AnswerBlocks(); }); });
        } catch (const std::system_error&) {
            // No more threads to be had (a process or memory limit): go on with those started.
        }
        const int32_t workers = std::max(static_cast<int32_t>(Threads.size()) - 1, 0);
        const std::lock_guard<std::mutex> held(Lock);
        Size = 2 * static_cast<size_t>(workers) + 2;
        Started = workers > 0;
        if (!Started) StopAll();
        SlotFree.notify_one();
        return workers;
    }

    // Writes the answers in order until the last block or a failure.
    bool Write() {
        bool succeeded = true;
        for (;;) {
            std::unique_lock<std::mutex> held(Lock);
            Answered.wait(held, [&] {
                return Stop || (Written < Filled && Ring[Written % Size].Answered) || (Ended && Written == Filled);
            });
            if (Stop || Written == Filled) break;
            Slot& slot = Ring[Written % Size];
            held.unlock();
            succeeded = succeeded && slot.Result.Succeeded;
            bool good = Emit(slot.Result, Out, Err);
            if (good && slot.Block.Flush) good = Out.Flush();
            held.lock();
            slot.Answered = false;
            ++Written;
            if (!good) StopAll();
            SlotFree.notify_one();
            if (HeadWaiters > 0) HeadMoved.notify_all();
        }
        const std::lock_guard<std::mutex> held(Lock);
        if (Failure) std::rethrow_exception(Failure);
        return succeeded;
    }

  private:
    struct Slot {
        LineBlock Block;
        Answers Result;
        bool Answered = false;
    };

    // Under Lock.
    void StopAll() {
        Stop = true;
        if (Started) Source.Interrupt();  // before that, the source is still to be read alone
        BlockReady.notify_all();
        SlotFree.notify_all();
        Answered.notify_all();
        HeadMoved.notify_all();
    }

    // Runs body; a failure in it stops everyone and is kept for Write to raise.
    template <class Body>
    void Guarded(Body body) {
        try {
            body();
        } catch (...) {
            const std::lock_guard<std::mutex> held(Lock);
            if (!Failure) Failure = std::current_exception();
            StopAll();
        }
    }

    void ReadBlocks() {
        for (;;) {
            std::unique_lock<std::mutex> held(Lock);
            SlotFree.wait(held, [&] { return Stop || (Started && Filled - Written < Size); });
            if (Stop) return;
            Slot& slot = Ring[Filled % Size];
            const size_t target = Target;
            held.unlock();
            const bool more = Source.NextBlock(slot.Block, target);
            held.lock();
            slot.Result.Succeeded = true;
            slot.Result.Produced = 0;
            ++Filled;
            if (more) {
                BlockReady.notify_one();
            } else {
                Ended = true;
                BlockReady.notify_all();
                Answered.notify_one();
                return;
            }
        }
    }

    void AnswerBlocks() {
        const std::unique_ptr<LineAnswerer> answerer = Make();
        for (;;) {
            std::unique_lock<std::mutex> held(Lock);
            BlockReady.wait(held, [&] { return Stop || Taken < Filled || Ended; });
            if (Stop || Taken == Filled) return;  // Taken == Filled here only once ended
            const uint64_t n = Taken++;
            Slot& slot = Ring[n % Size];
            held.unlock();
            AnswerBlock(slot.Block, *answerer, slot.Result, LineStream::OutputLimit,
                        [&] { return WriteAtHead(n, slot.Result); });
            held.lock();
            // The next blocks are sized so that their answers come near OutputGoal.
            const size_t input = slot.Block.Text.size() + (slot.Block.HasLong ? LineSource::LineLimit : 0);
            if (input > 0 && slot.Result.Produced > 0) {
                const double sized = static_cast<double>(LineStream::OutputGoal) * static_cast<double>(input) /
                                     static_cast<double>(slot.Result.Produced);
                Target = static_cast<size_t>(std::clamp(sized, 256.0, static_cast<double>(LineStream::BlockBytes)));
            }
            slot.Answered = true;
            if (n == Written) Answered.notify_one();  // only the next block to write concerns the writer
        }
    }

    // A worker whose answers have grown long waits until its block is the next to be written
    // (the writer then waits for the rest of it and touches nothing) and writes them itself.
    bool WriteAtHead(uint64_t n, Answers& answers) {
        {
            std::unique_lock<std::mutex> held(Lock);
            ++HeadWaiters;
            HeadMoved.wait(held, [&] { return Stop || Written == n; });
            --HeadWaiters;
            if (Stop) return false;
        }
        if (Emit(answers, Out, Err)) return true;
        const std::lock_guard<std::mutex> held(Lock);
        StopAll();
        return false;
    }

    BlockSource& Source;
    const LineStream::AnswererMaker& Make;
    OutputBuffer& Out;
    std::ostream& Err;

    std::vector<std::thread> Threads;  // the reader, then the workers
    std::mutex Lock;
    std::condition_variable BlockReady;  // workers: a block to answer
    std::condition_variable SlotFree;    // the reader: a slot to fill
    std::condition_variable Answered;    // the writer: the next block to write is answered
    std::condition_variable HeadMoved;   // workers with long answers: their block is next
    // All below are guarded by Lock.
    std::vector<Slot> Ring;
    size_t Size = 2;
    // Input bytes of the next block: small at first, until answers tell how long they are.
    size_t Target = size_t{1} << 12;
    uint64_t Filled = 0;      // blocks the reader has filled
    uint64_t Taken = 0;       // blocks a worker has taken
    uint64_t Written = 0;     // blocks written
    int32_t HeadWaiters = 0;  // workers waiting in WriteAtHead
    bool Started = false;     // the workers are started: Size holds
    bool Ended = false;       // the reader has filled its last block
    bool Stop = false;        // a failure, or the output failed: everyone stops
    std::exception_ptr Failure;
};
#endif

}  // namespace

bool LineStream::HasThreads() {
#ifdef MORV_THREADS
    return true;
#else
    return false;
#endif
}

int32_t DefaultJobs() {
#ifdef MORV_THREADS
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int32_t>(cores);
#else
    return 1;
#endif
}

bool LineStream::Run(BlockSource& source, int32_t jobs, const AnswererMaker& make, OutputBuffer& out,
                     std::ostream& err) {
#ifdef MORV_THREADS
    if (jobs > 1) {
        ParallelRun run(source, make, out, err);
        const int32_t started = run.Start(jobs);
        if (started < jobs) {
            err << "morv-cli: warning: --jobs " << jobs << ": the system gave " << started << " of the "
                << jobs << " threads asked for; going on with " << std::max(started, 1) << '\n';
        }
        if (started > 0) return run.Write();
    }
#else
    (void)jobs;
#endif
    return RunAlone(source, make, out, err);
}
