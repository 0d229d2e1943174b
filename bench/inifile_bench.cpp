// Reading config.ini: the start-up batch (four keys) from an ordinary file and
// from one of several megabytes with the settings at its end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"

namespace {

// Writes the given bytes to one fixed temporary file, and removes that file on destruction while
// ignoring any error.
class BenchFile {
public:
    explicit BenchFile(const std::string& bytes)
        : path_(std::filesystem::temp_directory_path() / "taplumo-ini-bench.ini") {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~BenchFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    std::wstring Path() const { return path_.wstring(); }

private:
    std::filesystem::path path_;
};

const char kSettings[] = "[config]\r\nMainFormTop=640\r\nMainFormLeft=0\r\nMainFormTrans=127\r\nLayout=3\r\n";

void StartupRead(benchmark::State& state, const std::string& bytes) {
    BenchFile file(bytes);
    for (auto _ : state) {
        settings::TIniFile ini(file.Path());
        // Each iteration opens the file anew, passing a 1920x1080 screen and the 710x260 design
        // window.
        benchmark::DoNotOptimize(settings::ReadStartupPlacement(ini, 1920, 1080, 710, 260));
    }
    // Counts four times the file size per iteration, matching the four keys read.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * static_cast<std::int64_t>(bytes.size()));
}

void BM_StartupReadSmallFile(benchmark::State& state) { StartupRead(state, kSettings); }
BENCHMARK(BM_StartupReadSmallFile);

void BM_StartupReadSeveralMegabytes(benchmark::State& state) {
    std::string big;
    // Appends sections of 50 keys until the size reaches range(0) megabytes; Arg(8) means at least
    // 8 << 20 = 8388608 bytes. The real settings go after the filler, so the reader must pass all
    // of it.
    while (big.size() < static_cast<std::size_t>(state.range(0)) << 20) {
        big += "[section" + std::to_string(big.size()) + "]\r\n";
        for (int k = 0; k < 50; ++k) big += "key" + std::to_string(k) + " = some value " + std::to_string(k) + "\r\n";
    }
    StartupRead(state, big + kSettings);
}
BENCHMARK(BM_StartupReadSeveralMegabytes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

