/*
 * Turns a message code and its details into a finished sentence. A constant table holds a Japanese
 * and an English template for each code and is indexed by the code's number, so its order must
 * match the enum; the build stops if it does not. The language is one atomic value for the whole
 * process. The short form of say reads it and hands over to the longer form, which picks the
 * template and fills the slots.
 */
#include "base/Wording.h"

#include <array>
#include <atomic>

namespace Lumedra {
namespace {

// `what` serves the order check alone; say finds a row by its position and does not compare codes
// at run time.
struct Words {
    Say what;
    std::string_view japanese, english;
};

// One row per message, in the order of `Say`.
constexpr std::array<Words, kSayCount> kWords{{
    {Say::FileLine, "'{0}' {1} 行目", "'{0}' line {1}"},
    {Say::NotAFile, "'{0}' はファイルではありません。", "'{0}' is not a file."},
    {Say::CannotOpen, "ファイルを開けません: '{0}' ({1})", "cannot open '{0}' ({1})"},
    {Say::CannotRead, "ファイルを読めません: '{0}'", "cannot read '{0}'"},
    {Say::CannotWrite, "ファイルに書き込めません: '{0}' ({1})", "cannot write to '{0}' ({1})"},
    {Say::TooLarge, "'{0}' は大きすぎて読めません。", "'{0}' is too large to read."},
    {Say::CellsShort, "{0}: セルが足りません ({1} 個, {2} 個必要)", "{0}: too few cells ({1}, {2} needed)"},
    {Say::CellOutOfRange, "{0}, {1} 列目: {2} は 32 ビット整数の範囲外です",
     "{0}, column {1}: {2} is outside the 32-bit integer range"},
    {Say::CellNotWhole, "{0}, {1} 列目: {2} は整数ではありません",
     "{0}, column {1}: {2} is not a whole number"},
    {Say::CellNotNumber, "{0}, {1} 列目: {2} は数値ではありません", "{0}, column {1}: {2} is not a number"},
    {Say::LineNotNumber, "{0}: {1} は数値ではありません", "{0}: {1} is not a number"},
    {Say::ChannelsUnusable, "チャンネル数 {0} は扱えません (1 から {1})",
     "channel count {0} cannot be handled (1 to {1})"},
    {Say::NoWavelengthLine, "'{0}': 波長の行がありません", "'{0}': no wavelength line"},
    {Say::WavelengthCellsShort, "{0}: 波長のセルが足りません ({1} 個, 16 個必要)",
     "{0}: too few cells for the wavelengths ({1}, 16 needed)"},
    {Say::FormulaItemsShort, "{0}: 項目が足りません", "{0}: too few items"},
    {Say::ProfileUnreadable, "'{0}' を読めません", "cannot read '{0}'"},
    {Say::ProfileBadBytes, "'{0}' を文字として読めません ({1} 行目に {2} として読めないバイトがあります)",
     "cannot read '{0}' as text (line {1} has bytes that are not {2})"},
    {Say::ProfileNotWritten, "'{0}' に書けません", "cannot write '{0}'"},
    {Say::ProfileNotReplaced, "'{0}' を置き換えられません ({1})", "cannot replace '{0}' ({1})"},
    {Say::AnsiCodePage, "ANSI (コードページ {0})", "ANSI (code page {0})"},
    {Say::NoWhite, "白色基準が読み込まれていないため、推定値を求められません。",
     "no white reference is loaded, so no estimate can be made."},
    {Say::NoDark, "暗基準が読み込まれていないため、推定値を求められません。",
     "no dark reference is loaded, so no estimate can be made."},
    {Say::SmoothingNotNumber, "スムージング幅 '{0}' は数値ではないため、評価できません。",
     "smoothing width '{0}' is not a number, so nothing can be evaluated."},
    {Say::SegmentNotNumber, "セグメント幅 '{0}' は数値ではないため、評価できません。",
     "segment width '{0}' is not a number, so nothing can be evaluated."},
    {Say::ChannelsNotEvaluable, "チャンネル数 {0} では評価できません（2～{1} が必要です）。",
     "channel count {0} cannot be evaluated (2 to {1} needed)."},
    {Say::SmoothingNoChannels, "スムージング幅 {0} をチャンネル数に換算できません（波長間隔 {1}）。",
     "smoothing width {0} cannot be converted into channels (wavelength step {1})."},
    {Say::SegmentNoChannels, "セグメント幅 {0} をチャンネル数に換算できません（波長間隔 {1}）。",
     "segment width {0} cannot be converted into channels (wavelength step {1})."},
    {Say::SmoothingTooNarrow,
     "スムージング幅 {0} は {1} チャンネルになり、評価できません（1 チャンネル以上が必要です）。",
     "smoothing width {0} gives {1} channels, so nothing can be evaluated (1 channel or more needed)."},
    {Say::SegmentTooNarrow,
     "セグメント幅 {0} は {1} チャンネルになり、評価できません（0 チャンネル以上が必要です）。",
     "segment width {0} gives {1} channels, so nothing can be evaluated (0 channels or more needed)."},
    {Say::FormulaError, "検量式の入力に間違いがあります。\r\n{0}", "the formula has an error.\r\n{0}"},
    {Say::InterceptNotNumber, "切片 {0} は数値ではありません。", "intercept {0} is not a number."},
    {Say::WavelengthNotNumber, "波長({0}) {1} は数値ではありません。",
     "term {0}: wavelength {1} is not a number."},
    {Say::CoefficientNotNumber, "係数({0}) {1} は数値ではありません。",
     "term {0}: coefficient {1} is not a number."},
    {Say::WavelengthOffAxis, "波長({0}) {1} nm はチャンネル {2} にあたり、0～{3} の外です。",
     "term {0}: wavelength {1} nm falls on channel {2}, outside 0 to {3}."},
    {Say::EstimateNotFinite, "推定値が数値の範囲を超えました。",
     "the estimate went beyond the range of numbers."},
    {Say::NoFormula, "検量式がありません（切片も項も空です）。推定値は求められません。",
     "there is no formula (intercept and terms are empty), so no estimate can be made."},
}};

// Compares each row's position with the number of its code. A row left out is caught too: the
// later rows move up and a zero-filled one remains at the end, whose code reads as 0 instead of
// the last number.
constexpr bool inSayOrder() {
    for (int k = 0; k < kSayCount; ++k)
        if (static_cast<int>(kWords[static_cast<std::size_t>(k)].what) != k) return false;
    return true;
}
// kSayCount is taken from NoFormula, so a new code goes before that one, with its row at the same
// place here.
static_assert(inSayOrder(), "kWords lists every Say once, in its order");

// Read by the threads that evaluate rows, set before they start.
std::atomic<Language> processLanguage{Language::Japanese};

}  // namespace

// Relaxed order is enough because the language value stands alone: no other data is published
// through it.
void setMessageLanguage(Language language) { processLanguage.store(language, std::memory_order_relaxed); }

Language messageLanguage() { return processLanguage.load(std::memory_order_relaxed); }

std::string say(Say what, std::initializer_list<std::string_view> details) {
    return say(messageLanguage(), what, details);
}

// Goes through the template once and never scans the inserted text again, so a path that itself
// contains "{1}" comes out unchanged. Working byte by byte is sound in UTF-8, where no part of a
// multi-byte character equals a brace or a digit.
std::string say(Language language, Say what, std::initializer_list<std::string_view> details) {
    const Words& words = kWords[static_cast<std::size_t>(what)];
    const std::string_view text = language == Language::English ? words.english : words.japanese;
    std::string out;
    // The 64 bytes are room for the details; longer ones only cost a reallocation.
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A slot is exactly a brace, one digit and a brace, so ten details at most can be
        // addressed. The length test comes before the two reads ahead, which keeps a brace at the
        // end of the text from reading past it.
        const bool slot = text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
                          text[i + 2] == '}';
        // Ordinary text gets details.size(), an index that fails the next test, so it is copied as
        // it stands. A slot without a detail takes the same path: given one detail, "{1}" stays
        // visible in the message.
        const auto k = slot ? static_cast<std::size_t>(text[i + 1] - '0') : details.size();
        if (k < details.size()) {
            out += details.begin()[k];
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace Lumedra
