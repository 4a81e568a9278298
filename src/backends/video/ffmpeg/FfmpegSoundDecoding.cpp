/*
 * Turns sound files, or 16-bit mono samples already in memory, into mono float samples at a
 * requested rate. For a file, packets are read, decoded into frames and passed through one
 * resampler built from the first frame; samples in memory go straight to the same conversion
 * helper. Both paths end by flushing the resampler, which can hold samples back between calls, and
 * the file path drains the decoder before that.
 */
#include "backends/video/ffmpeg/FfmpegSoundDecoding.h"

#include <memory>

#include "backends/video/ffmpeg/FfmpegObjects.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace video::ffmpeg {
namespace {

// Converts `count` input samples (nullptr: what the resampler still holds) and appends them.
bool convert(SwrContext* resampler, const std::uint8_t** input, int count,
             std::vector<float>& out) {
  const int room = swr_get_out_samples(resampler, count);
  if (room < 0) return false;
  const std::size_t before = out.size();
  // Grows by an upper bound, then shrinks to what was written: with 1000 samples present, room for
  // 480 and 470 made, the vector ends at 1470.
  out.resize(before + static_cast<std::size_t>(room));
  auto* target = reinterpret_cast<std::uint8_t*>(out.data() + before);
  const int made = swr_convert(resampler, &target, room, input, count);
  if (made < 0) return false;
  out.resize(before + static_cast<std::size_t>(made));
  return true;
}

Resampler monoResampler(const AVChannelLayout* layout, AVSampleFormat format, int rate,
                        int sampleRate) {
  SwrContext* made = nullptr;
  // This FFmpeg's signature takes the layouts as writable, though it only reads them.
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  AVChannelLayout input{};
  if (av_channel_layout_copy(&input, layout) < 0) return nullptr;
  const int code = swr_alloc_set_opts2(&made, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &input, format,
                                       rate, 0, nullptr);
  av_channel_layout_uninit(&input);
  // `swr_free` also nulls `made`, so a failed setup returns an empty `Resampler`, which both
  // callers test.
  if (code < 0 || swr_init(made) < 0) {
    swr_free(&made);
  }
  return Resampler(made);
}

}  // namespace

std::optional<std::vector<float>> decodeSoundFile(const std::filesystem::path& file, int sampleRate,
                                                  std::string* error) {
  const auto refuse = [&](const std::string& why) -> std::optional<std::vector<float>> {
    if (error) *error = "cannot read the sound " + file.string() + ": " + why;
    return std::nullopt;
  };
  // The MP3 decoder's notes on skipped samples go to the terminal otherwise.
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* opened = nullptr;
  if (const int code = avformat_open_input(&opened, file.c_str(), nullptr, nullptr); code < 0) {
    return refuse(describe(code));
  }
  // Ownership starts only after success, since `avformat_open_input` frees the context itself when
  // it fails.
  Input input(opened);
  if (const int code = avformat_find_stream_info(input.get(), nullptr); code < 0) {
    return refuse(describe(code));
  }
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream < 0 || !decoder) return refuse("no sound in it");
  Codec codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0) {
    return refuse("no decoder for it");
  }
  Resampler resampler;
  Frame frame(av_frame_alloc());
  Packet packet(av_packet_alloc());
  std::vector<float> samples;
  const auto drain = [&]() -> bool {
    // One packet may yield no frame or several, so this receives until the decoder returns a
    // negative code, which includes its request for more input.
    while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
      if (!resampler) {
        resampler = monoResampler(&frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                  frame->sample_rate, sampleRate);
        if (!resampler) return false;
      }
      // `extended_data` has a pointer for every channel of planar sound, even beyond the fixed
      // number that `data` can hold.
      if (!convert(resampler.get(), const_cast<const std::uint8_t**>(frame->extended_data),
                   frame->nb_samples, samples)) {
        return false;
      }
    }
    return true;
  };
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    const bool ours = packet->stream_index == stream;
    // A damaged packet is skipped, as a player would.
    if (ours) avcodec_send_packet(codec.get(), packet.get());
    // Packets of other streams are released too, as each successful read hands over a new
    // reference.
    av_packet_unref(packet.get());
    if (ours && !drain()) return refuse("cannot convert its samples");
  }
  // A null packet starts draining, so frames the decoder delayed come out in the last `drain`.
  avcodec_send_packet(codec.get(), nullptr);
  if (!drain()) return refuse("cannot convert its samples");
  // Without a resampler no frame was ever decoded, so this is refused rather than returned as an
  // empty sound.
  if (!resampler) return refuse("no sound in it");
  if (!convert(resampler.get(), nullptr, 0, samples)) return refuse("cannot convert its samples");
  return samples;
}

std::vector<float> resampleMono(const std::vector<std::int16_t>& mono, int rate, int sampleRate) {
  std::vector<float> samples;
  if (mono.empty() || rate <= 0) return samples;
  const AVChannelLayout layout = AV_CHANNEL_LAYOUT_MONO;
  const Resampler resampler = monoResampler(&layout, AV_SAMPLE_FMT_S16, rate, sampleRate);
  if (!resampler) return samples;
  const auto* input = reinterpret_cast<const std::uint8_t*>(mono.data());
  // The samples go in before the flush, and a failure of either clears the result, so callers
  // never get a partial sound.
  if (!convert(resampler.get(), &input, static_cast<int>(mono.size()), samples) ||
      !convert(resampler.get(), nullptr, 0, samples)) {
    samples.clear();
  }
  return samples;
}

}  // namespace video::ffmpeg
