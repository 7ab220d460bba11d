#include "host/record/gif_recorder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/output/output_error.hpp"
#include "host/record/animation_encoders.hpp"

namespace host {
namespace {

constexpr int kMaxDelay = 65535;  // hundredths: the field is 16 bits

// Perceived brightness, scaled by 1000.
int Brightness(uint32_t packed) {
  return 299 * static_cast<int>((packed >> 16) & 0xFF) +
         587 * static_cast<int>((packed >> 8) & 0xFF) + 114 * static_cast<int>(packed & 0xFF);
}

// An emulated time as a count of hundredths, rounded to nearest.
int64_t Hundredths(int64_t time_ns) {
  constexpr int64_t kNsPerHundredth = 10'000'000;
  const int64_t shifted = time_ns + kNsPerHundredth / 2;
  int64_t quotient = shifted / kNsPerHundredth;
  if (shifted % kNsPerHundredth < 0) --quotient;  // floor for times before zero
  return quotient;
}

// Whether `pixels` hold all 256 indices.
bool UsesEveryIndex(std::span<const uint8_t> pixels) {
  std::array<bool, 256> used{};
  std::size_t count = 0;
  for (const uint8_t index : pixels) {
    count += used[index] ? 0 : 1;
    used[index] = true;
  }
  return count == 256;
}

// Encoded images waiting to be written, a few a thread: enough to keep every thread busy,
// few enough to hold little memory.
constexpr std::size_t kQueuedPerThread = 3;

// The images whose colours choose the file's global colour table: enough to see the
// colours a run keeps showing.
constexpr std::size_t kImagesChoosingTheGlobalTable = 32;

}  // namespace

GifRecorder::GifRecorder(std::filesystem::path path, CanvasSize canvas_size, CanvasShape shape,
                         unsigned encoder_threads)
    : state_(std::move(path)),
      canvas_width_(canvas_size.width),
      canvas_height_(canvas_size.height),
      canvas_(canvas_size, shape),
      encoders_(encoder_threads != 0 ? encoder_threads
                                     : OrderedPool<EncodedGifImage>::ThreadsForCores()) {
  if (canvas_width_ > std::numeric_limits<uint16_t>::max() ||
      canvas_height_ > std::numeric_limits<uint16_t>::max())
    throw OutputError(state_.path().string() + ": " + std::to_string(canvas_width_) + "x" +
                      std::to_string(canvas_height_) + " is too large for a GIF");
  std::string error;
  gif_encoders_ = LoadAnimationEncoders(error);
  if (gif_encoders_ == nullptr) throw OutputError(state_.path().string() + ": " + error);
  if (auto opened = file_.Open(state_.path()); !opened) throw OutputError(opened.error().message);

  pending_rows_.resize(static_cast<std::size_t>(canvas_height_));
  shown_rows_.resize(static_cast<std::size_t>(canvas_height_));
  row_rgb_.resize(static_cast<std::size_t>(canvas_width_));
  dirty_rows_.resize(static_cast<std::size_t>(canvas_height_));
}

GifRecorder::~GifRecorder() = default;

void GifRecorder::Fail(const std::string& what) {
  state_.Fail(what);
}

void GifRecorder::Draw(const pc::Frame& frame) {
  if (!canvas_.Draw(frame))
    throw OutputError(state_.path().string() + ": refresh " + std::to_string(frame.refresh_index) +
                      " has no proper picture (" + std::to_string(frame.width) + "x" +
                      std::to_string(frame.height) + ")");
}

void GifRecorder::Consume(const pc::Frame& frame) {
  state_.BeginCall();
  last_time_ns_ = frame.time_ns;
  if (frame.refresh_index % 2 != 0) {
    canvas_.Skip(frame);
    return;
  }
  Draw(frame);
  TakeDrawnFrame(frame);
}

void GifRecorder::Finish(const pc::Frame& final_frame) {
  state_.BeginCall();
  Draw(final_frame);
  const int64_t until_final = Hundredths(final_frame.time_ns) - Hundredths(pending_time_ns_);
  if (TakeDrawnFrame(final_frame))
    EmitPending(kFinalFrameHundredths);
  else
    EmitPending(std::max<int64_t>(until_final, 0) + kFinalFrameHundredths);
  Complete();
}

void GifRecorder::FinishWithoutFinalFrame() {
  state_.BeginCall();
  if (pending_valid_) {
    const int64_t shown = Hundredths(last_time_ns_) - Hundredths(pending_time_ns_);
    EmitPending(std::max<int64_t>(shown, 0) + kFinalFrameHundredths);
  } else if (!emitted_any_) {
    // Nothing was kept: a black canvas keeps the file a picture.
    std::fill(row_rgb_.begin(), row_rgb_.end(), 0u);
    const RgbRow black = NewRow();
    std::fill(pending_rows_.begin(), pending_rows_.end(), black);
    std::fill(dirty_rows_.begin(), dirty_rows_.end(), uint8_t{1});
    EmitPending(kFinalFrameHundredths);
  }
  Complete();
}

void GifRecorder::Complete() {
  while (encoders_.in_flight() > 0) WriteOldest();
  if (!header_written_) WriteHeader(nullptr);  // too few images to share a table
  std::vector<uint8_t> end;
  std::string error;
  if (!gif_encoders_->gif_file_end(end, error)) Fail("cannot write: " + error);
  if (std::fwrite(end.data(), 1, end.size(), file_.stream()) != end.size())
    Fail(std::string("cannot write: ") + std::strerror(errno));
  state_.Commit(file_);
}

// The border is black. A frame can bring 256 different colours, all of them in sight, and
// none black; a GIF frame holds at most 256, so the border then takes the darkest colour the
// frame shows (the lowest 299R+587G+114B, the first such palette entry).
uint32_t GifRecorder::BorderColour(const pc::Frame& frame) const {
  if (!canvas_.shows_border()) return 0;
  const auto& colours = canvas_.colours();
  // Fewer than 256 colours in the palette cannot fill the table: the usual case, found
  // without looking at the pixels.
  std::array<uint32_t, 256> palette{};
  std::copy_n(colours.begin(), 256, palette.begin());
  std::sort(palette.begin(), palette.end());
  if (std::adjacent_find(palette.begin(), palette.end()) != palette.end()) return 0;
  if (std::binary_search(palette.begin(), palette.end(), 0u)) {
    // Black may be in sight; if it is not, the border stays black next to 255 colours at most.
    return 0;
  }
  // The canvas shows no index the frame does not hold: fewer than 256 there, fewer in sight.
  if (!UsesEveryIndex(frame.pixels)) return 0;
  std::array<bool, 256> used{};
  std::size_t count = 0;
  for (int y = 0; y < canvas_height_ && count < 256; ++y)
    for (const uint16_t index : canvas_.Row(y))
      if (index < 256 && !used[index]) {
        used[index] = true;
        ++count;
      }
  if (count < 256) return 0;
  uint32_t darkest_colour = 0;
  int darkest = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < 256; ++i) {
    if (Brightness(colours[i]) < darkest) {
      darkest = Brightness(colours[i]);
      darkest_colour = colours[i];
    }
  }
  return darkest_colour;
}

bool GifRecorder::TakeDrawnFrame(const pc::Frame& frame) {
  const int64_t time_ns = frame.time_ns;
  const uint32_t border = BorderColour(frame);
  // The frame drawn before showed the pending picture, so only the rows the canvas redrew
  // can differ from it; all of them when the border changed colour.
  const bool had_pending = pending_valid_;
  const bool everything = border != border_colour_ || !had_pending;
  border_colour_ = border;
  std::array<uint32_t, 257> colours = canvas_.colours();
  colours[RecordingCanvas::kBorder] = border;
  const auto changed = canvas_.changed_rows();
  const std::size_t width = static_cast<std::size_t>(canvas_width_);
  bool differs = false;
  auto note_difference = [&] {
    if (differs) return;
    // The pending picture is complete and its time known: out it goes before it changes.
    differs = true;
    if (had_pending) FlushPending(Hundredths(time_ns) - Hundredths(pending_time_ns_));
  };
  for (std::size_t row = 0; row < static_cast<std::size_t>(canvas_height_); ++row) {
    if (!everything && changed[row] == 0) continue;
    const auto indices = canvas_.Row(static_cast<int>(row));
    // A row like the one above (a scan line shown twice, a plain band) shows what the row
    // above now shows, which pending_rows_ holds by now: shared, not converted again.
    if (row > 0 && std::equal(indices.begin(), indices.end(),
                              canvas_.Row(static_cast<int>(row) - 1).begin())) {
      const RgbRow& above = pending_rows_[row - 1];
      RgbRow& pending = pending_rows_[row];
      if (had_pending && (pending == above ||
                          std::memcmp(pending.get(), above.get(), width * sizeof(uint32_t)) == 0))
        continue;
      note_difference();
      pending = above;
      dirty_rows_[row] = 1;
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) row_rgb_[x] = colours[indices[x]];
    if (had_pending &&
        std::memcmp(row_rgb_.data(), pending_rows_[row].get(), width * sizeof(uint32_t)) == 0)
      continue;
    note_difference();
    pending_rows_[row] = NewRow();
    dirty_rows_[row] = 1;
  }
  if (!differs) return false;  // shown on: a longer delay
  pending_valid_ = true;
  pending_time_ns_ = time_ns;
  return true;
}

void GifRecorder::FlushPending(int64_t delay_hundredths) {
  // A frame that rounds to no time at all is never seen; the next one is then stored
  // against what the file showed before it.
  if (delay_hundredths > 0) EmitPending(delay_hundredths);
  pending_valid_ = false;
}

RgbRow GifRecorder::NewRow() const {
  auto row = std::make_shared_for_overwrite<uint32_t[]>(row_rgb_.size());
  std::copy(row_rgb_.begin(), row_rgb_.end(), row.get());
  return row;
}

void GifRecorder::EmitPending(int64_t delay_hundredths) {
  // The rows that may have changed, from the first to the last; the first image takes all.
  std::size_t first = 0, last = dirty_rows_.size();
  if (emitted_any_) {
    while (first < last && dirty_rows_[first] == 0) ++first;
    while (last > first && dirty_rows_[last - 1] == 0) --last;
  }
  if (first == last) last = first + 1;  // nothing changed: one row, to show on
  // Long delays go over several images; the later ones change nothing.
  const int64_t pieces = std::max<int64_t>(1, (delay_hundredths + kMaxDelay - 1) / kMaxDelay);
  const int64_t base = delay_hundredths / pieces;
  const int64_t extra = delay_hundredths % pieces;
  for (int64_t piece = 0; piece < pieces; ++piece) {
    GifImageBlock image;
    image.width = canvas_width_;
    image.top = static_cast<int>(first);
    image.delay_hundredths = static_cast<int>(base + (piece < extra ? 1 : 0));
    const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(last);
    image.rows.assign(pending_rows_.begin() + from, pending_rows_.begin() + to);
    if (emitted_any_) image.before.assign(shown_rows_.begin() + from, shown_rows_.begin() + to);
    Encode(std::move(image));
    for (std::size_t row = first; row < last; ++row) shown_rows_[row] = pending_rows_[row];
    std::fill(dirty_rows_.begin(), dirty_rows_.end(), uint8_t{0});
    emitted_any_ = true;
  }
}

void GifRecorder::Encode(GifImageBlock image) {
  // Chosen at a fixed image, with every image before it done, so that the bytes do not
  // depend on how the work fell between the threads.
  if (!header_written_ && submitted_ == kImagesChoosingTheGlobalTable) {
    while (encoders_.in_flight() > 0) WriteOldest();
    WriteHeader(ChooseGlobalTable());
  }
  ++submitted_;
  encoders_.Submit([image = std::move(image), global = global_table_, gif = gif_encoders_] {
    EncodedGifImage encoded;
    std::string error;
    if (!gif->encode_gif_image(image, global.get(), encoded, error)) throw GifEncodeError(error);
    return encoded;
  });
  while (encoders_.in_flight() > kQueuedPerThread * encoders_.threads()) WriteOldest();
}

std::shared_ptr<const GifGlobalTable> GifRecorder::ChooseGlobalTable() const {
  // The colours the images so far drew, those most of them drew first (then in order of
  // first appearance), leaving an entry free for transparency.
  struct Use {
    std::size_t images = 0, first = 0, rank = 0;
  };
  std::unordered_map<uint32_t, Use> uses;
  for (const EncodedGifImage& image : held_)
    for (const uint32_t colour : image.colours) {
      Use& use = uses.try_emplace(colour, Use{0, uses.size(), 0}).first->second;
      ++use.images;
    }
  if (uses.empty()) return nullptr;
  std::vector<std::pair<uint32_t, Use>> ranked(uses.begin(), uses.end());
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.second.images != b.second.images ? a.second.images > b.second.images
                                              : a.second.first < b.second.first;
  });
  // The size that would have saved the most table bytes over the images so far: each image
  // whose colours it holds, in at most one bit more, saves its own table.
  const auto can_use = [&](const EncodedGifImage& image, int size) {
    if (size > 2 * GifTableSize(image.colours.size() + 1)) return false;
    for (const uint32_t colour : image.colours)
      if (uses.at(colour).rank >= static_cast<std::size_t>(size - 1)) return false;
    return true;
  };
  for (std::size_t rank = 0; rank < ranked.size(); ++rank) uses.at(ranked[rank].first).rank = rank;
  int best_size = 0;
  long best_saving = 0;
  for (int size = 2; size <= static_cast<int>(GifColourTable::kMaxColours); size *= 2) {
    long saving = -3L * size;
    for (const EncodedGifImage& image : held_)
      if (can_use(image, size)) saving += 3L * GifTableSize(image.colours.size() + 1);
    if (saving > best_saving) {
      best_saving = saving;
      best_size = size;
    }
  }
  if (best_size == 0) return nullptr;
  ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(best_size - 1)));
  auto global = std::make_shared<GifGlobalTable>();
  for (const auto& [colour, use] : ranked) global->colours.IndexOf(colour);
  global->transparent = static_cast<int>(ranked.size());
  global->size = best_size;
  return global;
}

void GifRecorder::WriteHeader(std::shared_ptr<const GifGlobalTable> global) {
  global_table_ = std::move(global);
  std::vector<uint8_t> start;
  std::string error;
  if (!gif_encoders_->gif_file_start(canvas_width_, canvas_height_, global_table_.get(), start,
                                     error))
    Fail(error);
  if (std::fwrite(start.data(), 1, start.size(), file_.stream()) != start.size())
    Fail("cannot write the header");
  header_written_ = true;
  for (const EncodedGifImage& image : held_) WriteImage(image.bytes);
  held_.clear();
}

void GifRecorder::WriteOldest() {
  EncodedGifImage image;
  try {
    image = encoders_.TakeOldest();
  } catch (const GifEncodeError& e) {
    Fail(e.what());
  }
  if (header_written_)
    WriteImage(image.bytes);
  else
    held_.push_back(std::move(image));
}

void GifRecorder::WriteImage(std::span<const uint8_t> bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.stream()) != bytes.size())
    Fail("cannot write a frame");
}

}  // namespace host
