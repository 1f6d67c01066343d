// Cost of one durable set with 500 keys in the store, against rewriting a whole
// XML file of all keys on every set (temp file + fsync + rename).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Store.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 500;

// Set in main before the benchmarks run. Each benchmark empties and uses its own subdirectory of
// it, so the two never share files.
std::string scratchDir;

struct Figures {
    double meanUs = 0, p99Us = 0;
    std::size_t samples = 0;
};
// Filled by the two benchmarks and read by main once they have finished. A benchmark that was
// filtered out or could not set up leaves samples at 0.
Figures storeFigures, xmlFigures;

std::string keyName(int i) {
    std::string k = "flag";
    k += std::to_string(i);
    return k;
}

// Sorts the caller's vector in place, so the order in which the samples were taken is lost. An
// empty vector gives all zeros instead of a division by zero.
Figures summarise(std::vector<double>& us) {
    Figures f;
    if (us.empty()) return f;
    double sum = 0;
    for (double v : us) sum += v;
    std::sort(us.begin(), us.end());
    f.meanUs = sum / static_cast<double>(us.size());
    // Nearest rank, rounded up: 20000 samples give rank 19800, index 19799; a single sample gives
    // index 0.
    f.p99Us = us[(us.size() * 99 + 99) / 100 - 1];
    f.samples = us.size();
    return f;
}

void report(benchmark::State& state, std::vector<double>& us, Figures& out) {
    out = summarise(us);
    state.counters["mean_us"] = out.meanUs;
    state.counters["p99_us"] = out.p99Us;
}

void BM_StoreSet(benchmark::State& state) {
    const std::string dir = scratchDir + "/store";
    fs::remove_all(dir);
    eng::Store store;
    if (!store.open(dir)) {
        state.SkipWithError("store did not open");
        return;
    }
    for (int i = 0; i < kKeys; ++i) {
        if (i % 3 == 0) store.setText(keyName(i), "room_" + std::to_string(i));
        else store.setInt(keyName(i), i);
    }
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        // Building the key stays outside the clock, as does storing the sample, so only the set
        // itself is measured.
        const std::string key = keyName(n % kKeys);
        const auto t0 = std::chrono::steady_clock::now();
        // The seeded integers stop at 499 and n keeps growing: flag1 goes from 1 to 1001, then to
        // 1501 when its turn comes again at n = 501.
        store.setInt(key, 1000 + n);  // always a new value: a real write every time
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
        ++n;
    }
    report(state, us, storeFigures);
}

// The usual desktop form: every set serialises all keys to XML and replaces the file.
class XmlFileStore {
public:
    // tmp_ is built from the member path_, not from the moved-from parameter; this relies on path_
    // being declared before tmp_.
    explicit XmlFileStore(std::string path) : path_(std::move(path)), tmp_(path_ + ".tmp") {}
    bool set(const std::string& key, const std::string& value) {
        // The map changes before the file does, so after a failed set it holds a value the file
        // lacks.
        values_[key] = value;
        tinyxml2::XMLPrinter printer;
        printer.PushHeader(false, true);
        printer.OpenElement("store");
        for (const auto& [k, v] : values_) {
            printer.OpenElement("entry");
            printer.PushAttribute("key", k.c_str());
            printer.PushText(v.c_str());
            printer.CloseElement();
        }
        printer.CloseElement();
        int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        // CStrSize counts the terminating null, which must not reach the file.
        const std::size_t size = static_cast<std::size_t>(printer.CStrSize() - 1);
        // A short write counts as a failure. The fsync comes before the rename, so the final name
        // is not given to contents still waiting to be written out.
        bool ok = ::write(fd, printer.CStr(), size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
        // close stands first so that it runs even when the write or the fsync has failed.
        ok = ::close(fd) == 0 && ok;
        return ok && std::rename(tmp_.c_str(), path_.c_str()) == 0;
    }

private:
    std::string path_, tmp_;
    std::map<std::string, std::string> values_;
};

void BM_XmlRewriteSet(benchmark::State& state) {
    const std::string dir = scratchDir + "/xml";
    fs::remove_all(dir);
    fs::create_directories(dir);
    XmlFileStore xml(dir + "/store.xml");
    for (int i = 0; i < kKeys; ++i) {
        const std::string value = i % 3 == 0 ? "room_" + std::to_string(i) : std::to_string(i);
        // Seeding goes through the same full rewrite, but outside the timed loop.
        if (!xml.set(keyName(i), value)) {
            state.SkipWithError("xml write failed");
            return;
        }
    }
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        const std::string key = keyName(n % kKeys);
        const std::string value = std::to_string(1000 + n);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = xml.set(key, value);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("xml write failed");
            // SkipWithError does not leave the loop by itself; the failed set is not added to the
            // samples.
            break;
        }
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
        ++n;
    }
    report(state, us, xmlFigures);
}

// Manual time makes the library use the value from SetIterationTime. The fixed counts give 40
// passes over the 500 keys here and 4 for the slower rewrite.
BENCHMARK(BM_StoreSet)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmlRewriteSet)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Scratch files go under the working directory (a real disk, where fsync costs
    // what it costs for players), or under $KALOA_BENCH_DIR.
    const char* base = std::getenv("KALOA_BENCH_DIR");
    // An unset or empty variable falls back to the working directory. mkdtemp replaces the X
    // characters in place, so the string must be writable.
    std::string tmpl = (fs::path(base && *base ? base : ".") / "bench-store-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    scratchDir = tmpl;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(scratchDir);

    // Both sides need samples, since the ratios below divide by the store's figures.
    if (storeFigures.samples && xmlFigures.samples) {
        std::printf("\nstore set:        mean %8.1f us   p99 %8.1f us   (%zu sets)\n", storeFigures.meanUs,
                    storeFigures.p99Us, storeFigures.samples);
        std::printf("xml rewrite set:  mean %8.1f us   p99 %8.1f us   (%zu sets)\n", xmlFigures.meanUs,
                    xmlFigures.p99Us, xmlFigures.samples);
        std::printf("speed-up:         mean %.1fx   p99 %.1fx\n", xmlFigures.meanUs / storeFigures.meanUs,
                    xmlFigures.p99Us / storeFigures.p99Us);
        // The ratio compares means only: 100 us against 2500 us is 25x and passes if the store's
        // p99 is below 200 us. The result is only printed; the exit status stays 0 either way.
        const bool met = storeFigures.p99Us < 200.0 && xmlFigures.meanUs / storeFigures.meanUs >= 20.0;
        std::printf("target (p99 < 200 us, >= 20x): %s\n", met ? "met" : "NOT met");
    }
    return 0;
}
