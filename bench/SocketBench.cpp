// The socket receive parser fed 4 MiB of 64-byte and of 4 KiB frames in 8 KiB reads, against a
// plain memcpy of the same bytes in the same reads. A 100-byte frame leads the stream, so that
// frames straddle reads as they do on a real connection. "Parse" only frames;
// "ParseToReaders" also makes a message reader of every frame (what the connection once did);
// "ConnectionPath" is what the connection does per read: frames gathered into one batch event
// (one allocation a read), handed to the main thread, which reads them through one reader.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/BinaryReader.h"
#include "net/FrameBatch.h"
#include "net/SocketFrame.h"

namespace {

constexpr size_t kStreamBytes = 4 << 20;

std::string Stream(size_t frameSize) {
  std::string body(frameSize - SocketFrame::kHeaderSize, 'b');
  std::string out = *SocketFrame::Encode(-1, 0, std::string(100 - SocketFrame::kHeaderSize, 'h'));
  for (int32_t id = 0; out.size() + frameSize <= kStreamBytes; ++id) out += *SocketFrame::Encode(id, 1, body);
  return out;
}

struct Count : SocketFrameParser::Sink {
  size_t frames = 0;
  size_t bytes = 0;
  void OnFrame(const uint8_t*, size_t size) override {
    ++frames;
    bytes += size;
  }
  void OnDirty(uint8_t, uint8_t) override {}
};

struct Readers : SocketFrameParser::Sink {
  size_t frames = 0;
  std::shared_ptr<BinaryReader> last;
  void OnFrame(const uint8_t* data, size_t size) override {
    ++frames;
    last = std::make_shared<BinaryReader>(data, size);
  }
  void OnDirty(uint8_t, uint8_t) override {}
};

template <class Sink>
void Parse(benchmark::State& state) {
  const std::string stream = Stream(static_cast<size_t>(state.range(0)));
  const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
  size_t frames = 0;
  for (auto _ : state) {
    SocketFrameParser parser;
    Sink sink;
    for (size_t off = 0; off < stream.size(); off += SocketFrame::kReadSize)
      parser.Feed(p + off, std::min(SocketFrame::kReadSize, stream.size() - off), sink);
    benchmark::DoNotOptimize(sink.frames);
    frames += sink.frames;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

struct Batches final : FrameBatcher {
  void OnDirty(uint8_t, uint8_t) override {}
};

void BM_SocketParse(benchmark::State& state) { Parse<Count>(state); }

// The read completion's work: parse, gather, take the batch (the event that is queued).
void BM_SocketConnectionPath(benchmark::State& state) {
  const std::string stream = Stream(static_cast<size_t>(state.range(0)));
  const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
  size_t frames = 0;
  for (auto _ : state) {
    SocketFrameParser parser;
    Batches sink;
    for (size_t off = 0; off < stream.size(); off += SocketFrame::kReadSize) {
      parser.Feed(p + off, std::min(SocketFrame::kReadSize, stream.size() - off), sink);
      if (auto batch = sink.Take()) frames += batch->count;
    }
  }
  benchmark::DoNotOptimize(frames);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

// The main thread's side: each message of the batches through one reader.
void BM_SocketDeliverBatches(benchmark::State& state) {
  const std::string stream = Stream(static_cast<size_t>(state.range(0)));
  const auto* p = reinterpret_cast<const uint8_t*>(stream.data());
  SocketFrameParser parser;
  Batches sink;
  std::vector<std::shared_ptr<FrameBatch>> batches;
  for (size_t off = 0; off < stream.size(); off += SocketFrame::kReadSize) {
    parser.Feed(p + off, std::min(SocketFrame::kReadSize, stream.size() - off), sink);
    if (auto batch = sink.Take()) batches.push_back(std::move(batch));
  }
  auto reader = std::make_shared<BinaryReader>();
  int64_t sum = 0;
  for (auto _ : state) {
    for (const auto& b : batches) {
      for (size_t i = 0, at = 0; i < b->count; ++i, at += b->FrameLength(at)) {
        reader->Assign(b->Message(at));
        sum += reader->ReadInt32();
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
void BM_SocketParseToReaders(benchmark::State& state) { Parse<Readers>(state); }

void BM_SocketMemcpy(benchmark::State& state) {
  const std::string stream = Stream(static_cast<size_t>(state.range(0)));
  std::vector<char> buffer(SocketFrame::kReadSize);
  for (auto _ : state) {
    for (size_t off = 0; off < stream.size(); off += SocketFrame::kReadSize) {
      std::memcpy(buffer.data(), stream.data() + off, std::min(SocketFrame::kReadSize, stream.size() - off));
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

BENCHMARK(BM_SocketParse)->Arg(64)->Arg(4096);
BENCHMARK(BM_SocketParseToReaders)->Arg(64)->Arg(4096);
BENCHMARK(BM_SocketConnectionPath)->Arg(64)->Arg(4096);
BENCHMARK(BM_SocketDeliverBatches)->Arg(64)->Arg(4096);
BENCHMARK(BM_SocketMemcpy)->Arg(64)->Arg(4096);

}  // namespace
