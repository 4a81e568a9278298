#include "backends/video/ffmpeg/FfmpegMovieWriter.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "backends/video/ffmpeg/FfmpegObjects.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace video {
namespace {

// A key frame every two seconds: each starts a fragment of the file, so a failure loses at
// most that much.
constexpr int kKeyFrameSeconds = 2;
// The encoder's threads are fixed, not taken from the machine: H.264's output depends on
// their number, and the same run must give the same movie everywhere.
constexpr int kEncoderThreads = 2;
constexpr std::int64_t kSoundBitRate = 96000;

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// The steps of opening a movie answer why they failed, or nothing.
struct FfmpegMovieWriter::Encoding {
  // Every step, up to the first that fails; a preview has no sound.
  [[nodiscard]] std::optional<std::string> openAll(bool preview);
  [[nodiscard]] std::optional<std::string> openContainer(bool preview);
  [[nodiscard]] std::optional<std::string> openVideo(bool preview);
  [[nodiscard]] std::optional<std::string> openSound();
  [[nodiscard]] std::optional<std::string> openFile(bool preview);

  ~Encoding() {
    if (container) {
      if (container->pb) avio_closep(&container->pb);
      avformat_free_context(container);
    }
  }

  // Sends `frame` (nullptr: the end) through `codec` and writes what comes out, by way of
  // `packet`. Each codec and its packet belong to the thread that feeds it; the file is shared.
  [[nodiscard]] bool encode(AVCodecContext* codec, AVStream* stream, AVPacket* packet,
                            const AVFrame* frame, std::string* error) {
    int code = avcodec_send_frame(codec, frame);
    while (code >= 0) {
      code = avcodec_receive_packet(codec, packet);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) break;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      {
        std::lock_guard lock(writing);
        code = av_interleaved_write_frame(container, packet);
      }
      if (code < 0) return broken(error, "cannot write " + file.string() + ": " + describe(code));
    }
    return broken(error, "cannot encode " + file.string() + ": " + describe(code));
  }

  bool broken(std::string* error, const std::string& why) {
    std::lock_guard lock(writing);
    if (!failed) failed = why;
    return fail(error, why);
  }

  [[nodiscard]] std::optional<std::string> failure() {
    std::lock_guard lock(writing);
    return failed;
  }

  [[nodiscard]] bool encodePendingSound(std::size_t frameSize, std::string* error) {
    while (pendingSound.size() >= frameSize && frameSize > 0) {
      if (av_frame_make_writable(sound.get()) < 0) return broken(error, "out of memory");
      sound->nb_samples = static_cast<int>(frameSize);
      std::copy_n(pendingSound.begin(), frameSize, reinterpret_cast<float*>(sound->data[0]));
      pendingSound.erase(pendingSound.begin(),
                         pendingSound.begin() + static_cast<std::ptrdiff_t>(frameSize));
      sound->pts = samplesWritten;
      samplesWritten += static_cast<std::int64_t>(frameSize);
      if (!encode(audioCodec.get(), audioStream, soundPacket.get(), sound.get(), error)) {
        return false;
      }
    }
    return true;
  }

  std::filesystem::path file;
  MovieFormat format;
  AVFormatContext* container = nullptr;
  Codec videoCodec;
  Codec audioCodec;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  // The pictures' thread's.
  Frame picture{av_frame_alloc()};
  Packet picturePacket{av_packet_alloc()};
  // The sound's thread's.
  Frame sound{av_frame_alloc()};
  Packet soundPacket{av_packet_alloc()};
  std::int64_t samplesWritten = 0;
  std::vector<float> pendingSound;
  std::mutex writing;  // guards the container's writing and `failed`, for both threads
  std::optional<std::string> failed;
  bool finished = false;
};

FfmpegMovieWriter::FfmpegMovieWriter(std::unique_ptr<Encoding> encoding)
    : encoding_(std::move(encoding)) {}

// Defined here, where Encoding is complete, as its unique_ptr needs that to delete it.
FfmpegMovieWriter::~FfmpegMovieWriter() = default;

std::optional<std::string> FfmpegMovieWriter::Encoding::openAll(bool preview) {
  if (auto problem = openContainer(preview)) return problem;
  if (auto problem = openVideo(preview)) return problem;
  if (!preview) {
    if (auto problem = openSound()) return problem;
  }
  return openFile(preview);
}

std::optional<std::string> FfmpegMovieWriter::Encoding::openContainer(bool preview) {
  const int code =
      avformat_alloc_output_context2(&container, nullptr, preview ? "webp" : "mp4", file.c_str());
  if (code < 0) return "FFmpeg cannot write " + file.string() + ": " + describe(code);
  container->flags |= AVFMT_FLAG_BITEXACT;
  // Pictures and sound come from two threads, either ahead: the file is interleaved by time
  // alone, however far apart they are, so that it comes out the same every time.
  container->max_interleave_delta = 0;
  return std::nullopt;
}

std::optional<std::string> FfmpegMovieWriter::Encoding::openVideo(bool preview) {
  const char* name = preview ? "libwebp_anim" : "libx264";
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (!encoder) return std::string("this FFmpeg has no ") + name + " encoder";
  videoCodec.reset(avcodec_alloc_context3(encoder));
  AVCodecContext* v = videoCodec.get();
  v->width = format.width;
  v->height = format.height;
  v->time_base = {1, format.framesPerSecond};
  v->framerate = {format.framesPerSecond, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  // Said in the stream, so that players take the colours back as they were converted: the
  // BT.601 matrix in video range, from the screen's sRGB (BT.709 primaries). Untagged, a player
  // guesses by the size, and takes BT.709 for a large window.
  v->colorspace = AVCOL_SPC_SMPTE170M;
  v->color_range = AVCOL_RANGE_MPEG;
  v->color_primaries = AVCOL_PRI_BT709;
  v->color_trc = AVCOL_TRC_IEC61966_2_1;
  v->gop_size = format.framesPerSecond * kKeyFrameSeconds;
  // No frames out of order: the picture starts with the sound, in a fragmented file too.
  v->max_b_frames = 0;
  v->thread_count = kEncoderThreads;
  v->flags |= AV_CODEC_FLAG_BITEXACT;
  if (container->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (!preview) {
    av_opt_set(v->priv_data, "preset", "veryfast", 0);
    av_opt_set(v->priv_data, "crf", "23", 0);
    if (format.live) av_opt_set(v->priv_data, "tune", "zerolatency", 0);
  }
  if (const int code = avcodec_open2(v, encoder, nullptr); code < 0) {
    return std::string("cannot start the ") + name + " encoder: " + describe(code);
  }
  videoStream = avformat_new_stream(container, nullptr);
  if (!videoStream) return "out of memory";
  avcodec_parameters_from_context(videoStream->codecpar, v);
  videoStream->time_base = v->time_base;
  videoStream->avg_frame_rate = v->framerate;
  return std::nullopt;
}

std::optional<std::string> FfmpegMovieWriter::Encoding::openSound() {
  const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!aac) return "this FFmpeg has no AAC encoder";
  audioCodec.reset(avcodec_alloc_context3(aac));
  AVCodecContext* a = audioCodec.get();
  // The planar float format FFmpeg's AAC encoder takes; with one channel it is a single plane, so
  // encodePendingSound() copies straight into data[0].
  a->sample_fmt = AV_SAMPLE_FMT_FLTP;
  a->sample_rate = format.sampleRate;
  a->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  a->bit_rate = kSoundBitRate;
  a->time_base = {1, format.sampleRate};
  a->flags |= AV_CODEC_FLAG_BITEXACT;
  if (container->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int code = avcodec_open2(a, aac, nullptr); code < 0) {
    return "cannot start the AAC encoder: " + describe(code);
  }
  audioStream = avformat_new_stream(container, nullptr);
  if (!audioStream) return "out of memory";
  avcodec_parameters_from_context(audioStream->codecpar, a);
  audioStream->time_base = a->time_base;
  sound->format = a->sample_fmt;
  sound->sample_rate = a->sample_rate;
  av_channel_layout_copy(&sound->ch_layout, &a->ch_layout);
  // The frame size is known only once the encoder is open.
  sound->nb_samples = a->frame_size;
  if (av_frame_get_buffer(sound.get(), 0) < 0) return "out of memory";
  return std::nullopt;
}

// Runs last, because the streams must exist before the header is written.
std::optional<std::string> FfmpegMovieWriter::Encoding::openFile(bool preview) {
  if (const int code = avio_open(&container->pb, file.c_str(), AVIO_FLAG_WRITE); code < 0) {
    return "cannot write " + file.string() + ": " + describe(code);
  }
  AVDictionary* options = nullptr;
  if (preview) {
    av_dict_set(&options, "loop", "0", 0);
  } else {
    // The header goes out first, without samples, so what is on disk plays even if finish() is not
    // reached.
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  }
  const int code = avformat_write_header(container, &options);
  av_dict_free(&options);
  if (code < 0) return "cannot write " + file.string() + ": " + describe(code);
  return std::nullopt;
}

std::unique_ptr<MovieWriter> FfmpegMovieWriter::open(const std::filesystem::path& file,
                                                     const MovieFormat& format,
                                                     std::string* error) {
  // FFmpeg's notes go to the terminal otherwise; failures come back as messages.
  av_log_set_level(AV_LOG_ERROR);
  auto e = std::make_unique<Encoding>();
  e->file = file;
  e->format = format;
  e->format.width = format.pictureWidth();
  e->format.height = format.pictureHeight();
  const bool preview = file.extension() == ".webp";
  std::optional<std::string> problem;
  if (e->format.width <= 0 || e->format.height <= 0 || format.framesPerSecond <= 0) {
    problem = "a movie needs a size and a frame rate";
  } else if (!e->picture || !e->sound || !e->picturePacket || !e->soundPacket) {
    problem = "out of memory";
  } else {
    problem = e->openAll(preview);
  }
  if (problem) {
    fail(error, *problem);
    return nullptr;
  }
  return std::unique_ptr<MovieWriter>(new FfmpegMovieWriter(std::move(e)));
}

bool FfmpegMovieWriter::hasSound() const { return encoding_->audioCodec != nullptr; }

bool FfmpegMovieWriter::addPicture(const YuvPicture& picture, std::int64_t index,
                                   std::string* error) {
  Encoding& e = *encoding_;
  if (const auto failed = e.failure()) return fail(error, *failed);
  if (picture.empty()) return true;
  if (picture.width != e.format.width || picture.height != e.format.height) {
    return e.broken(error, "a picture of " + std::to_string(picture.width) + "x" +
                               std::to_string(picture.height) + " for a movie of " +
                               std::to_string(e.format.width) + "x" +
                               std::to_string(e.format.height));
  }
  // The encoder reads the picture's own planes, holding them for as long as it needs them.
  auto* held = new std::shared_ptr<const std::uint8_t[]>(picture.planes);
  AVFrame* f = e.picture.get();
  f->buf[0] = av_buffer_create(
      const_cast<std::uint8_t*>(picture.luma()), picture.lumaBytes() + 2 * picture.chromaBytes(),
      [](void* opaque, std::uint8_t*) {
        delete static_cast<std::shared_ptr<const std::uint8_t[]>*>(opaque);
      },
      held, AV_BUFFER_FLAG_READONLY);
  if (!f->buf[0]) {
    delete held;
    return e.broken(error, "out of memory");
  }
  f->format = AV_PIX_FMT_YUV420P;
  f->width = picture.width;
  f->height = picture.height;
  f->data[0] = const_cast<std::uint8_t*>(picture.luma());
  f->data[1] = const_cast<std::uint8_t*>(picture.cb());
  f->data[2] = const_cast<std::uint8_t*>(picture.cr());
  f->linesize[0] = picture.width;
  f->linesize[1] = picture.width / 2;
  f->linesize[2] = picture.width / 2;
  f->pts = index;
  const bool encoded = e.encode(e.videoCodec.get(), e.videoStream, e.picturePacket.get(), f, error);
  av_frame_unref(f);
  return encoded;
}

bool FfmpegMovieWriter::addSound(const float* samples, std::size_t count, std::string* error) {
  Encoding& e = *encoding_;
  if (const auto failed = e.failure()) return fail(error, *failed);
  if (!e.audioCodec) return true;
  e.pendingSound.insert(e.pendingSound.end(), samples, samples + count);
  return e.encodePendingSound(static_cast<std::size_t>(e.audioCodec->frame_size), error);
}

bool FfmpegMovieWriter::finish(std::string* error) {
  Encoding& e = *encoding_;
  if (e.finished) return fail(error, "the movie is already finished");
  e.finished = true;
  bool good = !e.failure();
  if (good && e.audioCodec) {
    // The last frame of sound is filled with silence.
    const auto frameSize = static_cast<std::size_t>(e.audioCodec->frame_size);
    if (!e.pendingSound.empty()) e.pendingSound.resize(frameSize, 0.0f);
    good = e.encodePendingSound(frameSize, error) &&
           e.encode(e.audioCodec.get(), e.audioStream, e.soundPacket.get(), nullptr, error);
  }
  if (good) {
    good = e.encode(e.videoCodec.get(), e.videoStream, e.picturePacket.get(), nullptr, error);
  }
  // Even after a failure the file is closed as well as it can be: its fragments play.
  const int trailer = av_write_trailer(e.container);
  if (good && trailer < 0) {
    good = e.broken(error, "cannot write " + e.file.string() + ": " + describe(trailer));
  }
  const int closed = avio_closep(&e.container->pb);
  if (good && closed < 0) {
    good = e.broken(error, "cannot write " + e.file.string() + ": " + describe(closed));
  }
  if (const auto failed = e.failure(); !good && error && error->empty() && failed) *error = *failed;
  return good;
}

}  // namespace video
