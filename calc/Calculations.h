#pragma once
// The eight Kv calculations, from field texts to a result.
//
// Pipeline: field texts -> StrToFloat -> the page's formula -> single ->
// FormatResult. A calculation reads each field through the caller's reader at
// the step that names it, in the order that decides which error the user
// sees; the first failure throws and nothing later is read (runUnthrown
// hands the same failure back instead, for a batch of rows).
//
// So a field is read again wherever a formula uses it once more (P1 and P2
// in most gas and steam formulas, P1 and Pv in CalcDeltaPc, FL and P1 for
// CalcY on choked flow); a text read in place is converted only at the first
// of its reads in a run (see Fields). The readings give the same number, but
// moving a read earlier or later would change which message a page with
// several bad fields shows. The ReadOrder tests (calc/tests/LiquidTest.cpp,
// GasTest.cpp, SteamTest.cpp) pin every page's sequence of reads, and their
// Failures tables pin the last field read before each error.
//
// Each formula is written beside its code (Liquid.cpp, Gas.cpp, Steam.cpp) in
// the notation of its page's picture, with pressures in bar: the kPa that the
// fields hold, through bar(). single(…) marks every rounding to single.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Extended.h"
#include "NumberSyntax.h"
#include "ResultFormat.h"

namespace kv {

// Every suffix that some calculation reads, in the order of the field table.
inline constexpr std::array<std::string_view, 12> kFieldSuffixes = {
    "p1", "p2", "q", "r", "fl", "pc", "pv", "qn", "rn", "t", "gs", "tsh"};

// Index into kFieldSuffixes, or -1. Inline, so that a formula's read of a
// named field can find its index when it is compiled. The suffixes are at
// most three bytes, so comparing them in place beats a memcmp call per
// candidate where the suffix is known only at run time.
constexpr int fieldIndex(std::string_view suffix) {
    if (suffix.empty() || suffix.size() > 3) return -1;
    const char a = suffix[0];
    const char b = suffix.size() > 1 ? suffix[1] : '\0';
    for (std::size_t i = 0; i < kFieldSuffixes.size(); ++i) {
        const std::string_view known = kFieldSuffixes[i];
        if (known.size() == suffix.size() && known[0] == a &&
            (known.size() == 1 || (known[1] == b && (known.size() == 2 || known[2] == suffix[2]))))
            return static_cast<int>(i);
    }
    return -1;
}

// A field as a formula names it ("p1", "fl"): its suffix, and its index found
// when the formula is compiled, so that a read in place is one load. A name
// that is not in kFieldSuffixes does not compile.
class FieldName {
public:
    consteval FieldName(const char* suffix) : suffix_(suffix), index_(fieldIndex(suffix_)) {
        if (index_ < 0) throw "not a field's suffix";
    }
    std::string_view suffix() const { return suffix_; }
    std::size_t index() const { return static_cast<std::size_t>(index_); }

private:
    std::string_view suffix_;
    int index_;
};

// Returns the current text of the page's field with this suffix ("p1", "fl").
using FieldReader = std::function<std::string(std::string_view suffix)>;

// A page's field texts, by the index of their suffix in kFieldSuffixes.
using FieldTexts = std::array<std::string_view, kFieldSuffixes.size()>;

// A page's fields as the calculations see them. The window's fields are asked through a reader at each read; texts
// already at hand (a CSV row's cells) are read in place, with no copy and no call.
//
// Within one run (Fields::Run, which Calculation::run opens) a text read in
// place is converted at its first read only, and its later reads give that
// number: nothing can change a text in place while a formula runs, and a
// text that does not convert ends the run at its first read, so the numbers
// and the errors are the same as converting at every read. Outside a run,
// and through a reader, every read converts. A Fields serves one run at a
// time.
class Fields {
public:
    Fields(FieldReader reader, char decimalSeparator) : reader_(std::move(reader)), separator_(decimalSeparator) {}
    // The texts must outlive the Fields; their changes are seen by later reads.
    Fields(const FieldTexts& texts, char decimalSeparator) : texts_(&texts), separator_(decimalSeparator) {}

    [[gnu::always_inline]] Extended read(FieldName field) const {
        if (!texts_) return readThroughReader(field.suffix());
        const std::size_t index = field.index();
        const std::uint32_t bit = std::uint32_t{1} << index;
        if (converted_ & bit) return numbers_[index];
        const Extended number = StrToFloat((*texts_)[index], separator_);
        numbers_[index] = number;
        converted_ |= bit & remembering_;
        return number;
    }
    char separator() const { return separator_; }

    // One formula's run over the fields: the texts in place are converted
    // once each until it ends.
    class Run {
    public:
        explicit Run(const Fields& fields) : fields_(fields) { fields_.remembering_ = ~std::uint32_t{0}; }
        ~Run() { fields_.remembering_ = fields_.converted_ = 0; }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        const Fields& fields_;
    };

private:
    Extended readThroughReader(std::string_view suffix) const;

    FieldReader reader_;
    const FieldTexts* texts_ = nullptr;
    char separator_;
    // Bit i: the text at index i has been converted in this run, into numbers_[i].
    mutable std::uint32_t converted_ = 0;
    mutable std::uint32_t remembering_ = 0;  // all ones during a run
    mutable std::array<Extended, kFieldSuffixes.size()> numbers_;
};

// The flow state a calculation's own test decided; None where it makes none.
enum class FlowState { None, Choked, Normal };

// What a formula gives: Kv and the flow state it decided.
struct KvAndState {
    float kv = 0;
    FlowState state = FlowState::None;
};

// What a run gives: the formula's Kv and state, and the result text.
struct Result {
    float kv = 0;
    FlowState state = FlowState::None;
    std::string text;  // FormatResult(kv), what the result field shows
};

float CalcDeltaPc(const Fields& f);

// y = (1.63 / FL) √(ΔP / P1), the term of the new gas and steam formulas'
// choked flow, with ΔP in bar and P1 in kPa as typed; the factor 1.63 / FL
// is rounded to single before it multiplies the root. Inline, so that its
// operands stay in the formula's registers.
[[gnu::always_inline]] inline float CalcY(float deltaP, float fl, float p1) {
    const float a = single(div(k1_63, fl));
    const Extended ratio = div(deltaP, bar(p1));
    return single(mul(root(ratio), a));
}

KvAndState olkv(const Fields& f);
KvAndState nlkv(const Fields& f);
KvAndState oqkv(const Fields& f);
KvAndState nqkv(const Fields& f);
KvAndState obhqt(const Fields& f);
KvAndState nbhqt(const Fields& f);
KvAndState ogrqt(const Fields& f);
KvAndState ngrqt(const Fields& f);

// One calculation: what names it, what it reads and its formula. This table
// is the one list of the codes: the window's keys, the command line's help
// and its checks all go through it.
struct Calculation {
    std::string_view code;
    std::string_view title;                    // medium and formula: "liquid, old formula"
    std::span<const std::string_view> inputs;  // suffixes, in table order
    KvAndState (*formula)(const Fields&);

    // The formula on these fields, its Kv formatted for the result field.
    Result run(const Fields& f) const;

    // What run gives, with its failure handed back instead of thrown: the
    // same result, or the message box text of the same failure.
    struct Outcome {
        bool failed = false;
        Result result;        // when not failed
        std::string boxText;  // when failed: boxText of run's exception
    };
    // The same reads in the same order as run's, up to its failure; past
    // it the formula goes on to its end in a FailureTrap, converting texts
    // in place but asking no reader, so no one can tell. For a batch of
    // rows, where unwinding each failing one would cost more than its run.
    Outcome runUnthrown(const Fields& f) const;
};

// The eight, in page order: olkv nlkv oqkv nqkv obhqt nbhqt ogrqt ngrqt.
std::span<const Calculation> calculations();
// nullptr for an unknown code.
const Calculation* findCalculation(std::string_view code);

// Cv in US gal/min at 1 psi from Kv in m3/h at 1 bar.
inline constexpr Extended kCvPerKv = 11561.0L / 10000;

}  // namespace kv

namespace kv {

// "阻塞流动" for Choked, "一般流动" for Normal, "" for None.
std::string_view stateText(FlowState state);

// Cv formatted like the result: single(Kv × 1.1561). Empty when that lies
// beyond the single range, which a Kv below about 2.9e38 never does.
std::string cvText(float kv, char decimalSeparator);

}  // namespace kv
