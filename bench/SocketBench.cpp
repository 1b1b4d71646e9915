// The socket receive parser fed 4 MiB of 64-byte and of 4 KiB frames in 8 KiB reads, against a
// plain memcpy of the same bytes in the same reads. A 100-byte frame leads the stream, so that
// frames straddle reads as they do on a real connection. "Parse" only frames;
// "ParseToReaders" also makes the message reader of every frame, as the socket does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/BinaryReader.h"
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

void BM_SocketParse(benchmark::State& state) { Parse<Count>(state); }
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
BENCHMARK(BM_SocketMemcpy)->Arg(64)->Arg(4096);

}  // namespace
