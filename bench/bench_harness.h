// What every benchmark shares: its options (--help, --quick, --bin DIR and flags of its own),
// its figures timed in rounds that each time the program and its reference one right after
// the other, and the summary. A figure's ratio is the median of its rounds' own ratios, so a
// change of the machine's load between rounds does not enter it. A run that failed says
// FAILED beside its figure and makes the benchmark's exit code 1; an aim that is missed is
// reported as MISSED and is no failure of the run.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillarn_bench {

// A step of a benchmark's run that did not reach its state: what it waited for and what it
// found instead.
struct StepFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// The number with a comma between each three digits, as the figures' titles write it.
inline std::string Thousands(long n) {
  std::string digits = std::to_string(n);
  for (int at = int(digits.size()) - 3; at > (n < 0 ? 1 : 0); at -= 3) digits.insert(size_t(at), ",");
  return digits;
}

// One figure: the program's samples, each beside its reference's of the same round, or
// alone against an aim. Seconds are shown in milliseconds.
class Figure {
 public:
  enum class Unit { Seconds, MiB };
  // title: what is timed; reference: what it is timed against ("" when only an aim);
  // aim: the highest ratio (with a reference) or value (without one) aimed at, 0 for none.
  Figure(std::string title, std::string reference, double aim, Unit unit = Unit::Seconds)
      : title_(std::move(title)), reference_(std::move(reference)), aim_(aim), unit_(unit) {}

  // One round: the program's time and its reference's, timed one right after the other.
  void Pair(double ours, double reference) {
    if (!(ours > 0) || !(reference > 0)) {
      Fail("a round timed nothing (ours " + Number(ours) + ", reference " + Number(reference) +
           ")");
      return;
    }
    ours_.push_back(ours);
    references_.push_back(reference);
  }
  // One sample of a figure without a reference.
  void Sample(double ours) {
    if (!(ours > 0)) {
      Fail("a round measured nothing");
      return;
    }
    ours_.push_back(ours);
  }
  void Fail(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
  }
  bool failed() const { return !failure_.empty() || ours_.empty(); }
  size_t rounds() const { return ours_.size(); }
  double ours() const { return Median(ours_); }
  double ratio() const { return Median(Ratios()); }
  const std::string& title() const { return title_; }

  void Print() const {
    std::printf("  %s", title_.c_str());
    if (!reference_.empty()) std::printf(", against %s", reference_.c_str());
    std::printf("\n    ");
    if (failed()) {
      std::printf("FAILED: %s\n", failure_.empty() ? "no round was timed" : failure_.c_str());
      return;
    }
    std::printf("ours %s", Number(Median(ours_)).c_str());
    const std::vector<double> values = reference_.empty() ? ours_ : Ratios();
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    if (!reference_.empty()) {
      std::printf(", reference %s, ratio %.2f (rounds %.2f-%.2f", Number(Median(references_)).c_str(),
                  Median(values), *low, *high);
    } else if (values.size() > 1) {
      std::printf(" (rounds %s-%s", Number(*low).c_str(), Number(*high).c_str());
    }
    if (!reference_.empty() || values.size() > 1)
      std::printf(", %zu %s)", values.size(), values.size() == 1 ? "round" : "rounds");
    if (aim_ > 0) {
      const double figure = Median(values);
      std::printf("; aim %s%s", reference_.empty() ? Number(aim_).c_str() : Ratio(aim_).c_str(),
                  figure <= aim_ ? " met" : " MISSED");
    }
    std::printf("\n");
  }

 private:
  std::vector<double> Ratios() const {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours_.size() && i < references_.size(); ++i)
      ratios.push_back(ours_[i] / references_[i]);
    return ratios;
  }
  std::string Number(double value) const {
    char text[32];
    if (unit_ == Unit::MiB)
      std::snprintf(text, sizeof text, "%.1f MiB", value);
    else
      std::snprintf(text, sizeof text, "%.1f ms", 1000 * value);
    return text;
  }
  static std::string Ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }

  std::string title_, reference_;
  double aim_;
  Unit unit_;
  std::vector<double> ours_, references_;
  std::string failure_;
};

// The benchmark program: its options, its figures in the order they are made, and the
// failures of parts that belong to no one figure.
class Bench {
 public:
  // name and about: for --help; programs: the build's bin folder of the program a benchmark
  // drives, empty for one that times the layer it is linked with.
  Bench(std::string name, std::string about, std::filesystem::path programs = {})
      : name_(std::move(name)), about_(std::move(about)), bin_(std::move(programs)) {}

  // A flag of the benchmark's own, set by the command line.
  void Flag(std::string flag, std::string help, bool* set) {
    flags_.push_back({std::move(flag), std::move(help), set});
  }

  // Reads the command line; prints the help and exits 0 after --help, exits 2 after an
  // option it does not know.
  void Parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      if (option == "--help" || option == "-h") {
        Usage(stdout);
        std::exit(0);
      }
      if (option == "--quick") {
        quick_ = true;
        continue;
      }
      if (option == "--bin" && !bin_.empty() && i + 1 < argc) {
        bin_ = argv[++i];
        if (!std::filesystem::is_directory(bin_ / "")) {
          std::fprintf(stderr, "%s: --bin %s is no folder\n", name_.c_str(), bin_.c_str());
          std::exit(2);
        }
        continue;
      }
      const auto flag = std::find_if(flags_.begin(), flags_.end(),
                                     [&](const FlagInfo& f) { return f.flag == option; });
      if (flag != flags_.end()) {
        *flag->set = true;
        continue;
      }
      if (option == "--bin" && bin_.empty())
        std::fprintf(stderr,
                     "%s: times the layer it is built with, no program of a bin folder; "
                     "another build's figures come from that build's %s\n",
                     name_.c_str(), name_.c_str());
      Usage(stderr);
      std::exit(2);
    }
  }

  bool quick() const { return quick_; }
  // The folder of the program timed: the build's own, or the one --bin named.
  const std::filesystem::path& bin() const { return bin_; }
  // The rounds of a part: one in the quick form.
  int Rounds(int full) const { return quick_ ? 1 : full; }

  // A new figure, printed in the summary in the order of making.
  Figure& Add(std::string title, std::string reference, double aim,
              Figure::Unit unit = Figure::Unit::Seconds) {
    figures_.push_back(
        std::make_unique<Figure>(std::move(title), std::move(reference), aim, unit));
    return *figures_.back();
  }

  // Runs a part of the benchmark: a step that fails (StepFailed, or any other exception)
  // fails the figures given and the part, and the part is given up; false then.
  bool Part(const std::string& name, const std::function<void()>& body,
            const std::vector<Figure*>& figures = {}) {
    std::string reason;
    try {
      body();
      return true;
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
      reason = "an unknown failure";
    }
    std::fprintf(stderr, "%s: FAILED in %s: %s\n", name_.c_str(), name.c_str(), reason.c_str());
    for (Figure* figure : figures) figure->Fail(name + ": " + reason);
    failures_.push_back(name + ": " + reason);
    return false;
  }

  // Prints every figure and the failures; the exit code: 1 when a figure or a part failed.
  int Finish() const {
    std::printf("%s%s\n", name_.c_str(), quick_ ? " (quick: one round at small sizes)" : "");
    bool failed = !failures_.empty();
    for (const auto& figure : figures_) {
      figure->Print();
      failed = failed || figure->failed();
    }
    for (const std::string& failure : failures_) std::printf("FAILED %s\n", failure.c_str());
    std::printf("%s: %s\n", name_.c_str(), failed ? "FAILED" : "every run sound");
    std::fflush(stdout);
    return failed ? 1 : 0;
  }

 private:
  struct FlagInfo {
    std::string flag, help;
    bool* set;
  };

  void Usage(FILE* out) const {
    std::fprintf(out, "usage: %s [--help] [--quick]%s", name_.c_str(),
                 bin_.empty() ? "" : " [--bin DIR]");
    for (const FlagInfo& f : flags_) std::fprintf(out, " [%s]", f.flag.c_str());
    std::fprintf(out, "\n\n%s\n\n", about_.c_str());
    std::fprintf(out, "  --quick     one round of everything at small sizes\n");
    if (!bin_.empty())
      std::fprintf(out,
                   "  --bin DIR   time the program of another build's bin folder (default "
                   "%s)\n",
                   bin_.c_str());
    for (const FlagInfo& f : flags_)
      std::fprintf(out, "  %-11s %s\n", f.flag.c_str(), f.help.c_str());
    std::fprintf(out,
                 "\nEach figure is the median of its rounds; against a reference, the median "
                 "of the\nrounds' own ratios with their range. A run that fails is reported "
                 "FAILED and the\nexit code is 1.\n");
  }

  std::string name_, about_;
  std::filesystem::path bin_;
  bool quick_ = false;
  std::vector<FlagInfo> flags_;
  std::vector<std::unique_ptr<Figure>> figures_;
  std::vector<std::string> failures_;
};

}  // namespace quillarn_bench
