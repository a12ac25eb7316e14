/*
 * Turns .ogg and .wav bytes into interleaved float samples and back into 16-bit PCM, checks Ogg
 * pages and RIFF chunk sizes before bytes reach a library reader, and measures levels. DecodeSound
 * chooses by the first four bytes between DecodeVorbis, which reads through libvorbisfile with the
 * Memory callbacks, and DecodeWav, which runs RiffSizesFit, SDL's reader and SDL's conversion to
 * float. Both refuse rates and channel counts outside the limits and stop near kMaxDecodedSamples,
 * and a failure leaves the output empty. EncodeWav16 and ToPcm16 share Pcm16's rounding.
 */
#include "Vard/Shell/SoundFile.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "Tarnwell/Core/Base/Stream.h"

namespace {

// A read cursor over bytes the caller owns, shared by the three callbacks below; position stays
// within 0..size.
struct Memory {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
    Memory& m = *static_cast<Memory*>(source);
    if (size == 0)
        return 0;
    // Only whole items are copied: with 10 bytes left and size 4, two items are read and 2 bytes
    // wait for the next call; 0 at the end tells vorbisfile the data is over.
    const size_t items = std::min(count, (m.size - m.position) / size);
    std::memcpy(buffer, m.data + m.position, items * size);
    m.position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    Memory& m = *static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(m.position)
                             : whence == SEEK_END ? static_cast<ogg_int64_t>(m.size)
                                                  : 0;
    // Targets before 0 or past the end fail: with size 100, SEEK_END with offset -10 lands at 90,
    // while offset 1 returns -1.
    if (offset < -base || offset > static_cast<ogg_int64_t>(m.size) - base)
        return -1;
    m.position = static_cast<size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->position);
}

bool InRange(int rate, int channels) {
    return rate >= kMinSoundRate && rate <= kMaxSoundRate && channels >= 1 && channels <= 8;
}

bool DecodeVorbis(const uint8_t* data, size_t size, DecodedSound& out) {
    Memory memory{data, size, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || !InRange(static_cast<int>(info->rate), info->channels)) {
        ov_clear(&file);
        return false;
    }
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0)
        out.samples.reserve(std::min<size_t>(static_cast<size_t>(total) * out.channels, kMaxDecodedSamples));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Each call gives up to 4096 frames as one array per channel; the loop below interleaves
        // them, so stereo frames 0 and 1 become L0 R0 L1 R1.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == OV_HOLE)
            continue;  // a gap in the data: what follows still plays
        if (frames <= 0)
            break;  // the end, or damage that nothing after can be read past
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != out.channels || now->rate != info->rate)
            break;  // a chained stream of another shape: only the first part is taken
        // The whole block is dropped when it would pass the limit, so a long file ends just short
        // of kMaxDecodedSamples.
        if (out.samples.size() + static_cast<size_t>(frames) * out.channels > kMaxDecodedSamples)
            break;
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return !out.samples.empty();
}

bool DecodeWav(const uint8_t* data, size_t size, DecodedSound& out) {
    // SDL_RWFromConstMem takes an int size, and the chunk check runs before SDL allocates what the
    // chunks claim.
    if (size > INT_MAX || !RiffSizesFit(data, size))
        return false;
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Closed here: SDL's reader does not free its source on every failure.
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    const bool loaded = source && SDL_LoadWAV_RW(source, 0, &format, &buffer, &length);
    if (source)
        SDL_RWclose(source);
    if (!loaded)
        return false;
    SDL_AudioCVT cvt;
    // 16-bit data gives 2 bytes per sample, so length / 2 is the sample count over all channels,
    // checked against the limit before any conversion.
    const size_t bytesPerSample = SDL_AUDIO_BITSIZE(format.format) / 8;
    // Only the sample format changes, to native 32-bit float; rate and channels stay as read, so
    // nothing is resampled.
    if (!InRange(format.freq, format.channels) || bytesPerSample == 0 ||
        length / bytesPerSample > kMaxDecodedSamples ||
        SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, format.channels,
                          format.freq) < 0) {
        SDL_FreeWAV(buffer);
        return false;
    }
    // SDL converts in place and may grow the data up to len_mult times, so the buffer is sized for
    // the grown data before the read bytes are copied in.
    std::vector<uint8_t> converted(static_cast<size_t>(length) *
                                   static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        return false;
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    out.rate = format.freq;
    out.channels = format.channels;
    out.samples.resize(bytes / sizeof(float));
    std::memcpy(out.samples.data(), converted.data(), out.samples.size() * sizeof(float));
    // Drops a partial last frame: 5 floats in stereo keep 4.
    out.samples.resize(out.samples.size() / out.channels * out.channels);
    return !out.samples.empty();
}

uint32_t LittleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, most significant bit first, starting at 0,
// over the page with its checksum field as zeros.
uint32_t OggChecksum(const std::vector<uint8_t>& page) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            // The table is built once, on the first call; entry i is the checksum of the single
            // byte i.
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = r & 0x80000000u ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

}  // namespace

bool IsSoundFile(const uint8_t* data, size_t size) {
    return data && size >= 4 &&
           (std::memcmp(data, "OggS", 4) == 0 || std::memcmp(data, "RIFF", 4) == 0 ||
            std::memcmp(data, "WAVE", 4) == 0);
}

bool RiffSizesFit(const uint8_t* data, size_t size) {
    // SDL also reads a file that begins with the "WAVE" form type, without the "RIFF" header before it.
    size_t at = 0;
    // The chunk walk starts after the 12-byte RIFF header (id, size, form type) or after the bare
    // 4-byte form type; any other bytes are not RIFF and pass.
    if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0)
        at = 12;
    else if (data && size >= 4 && std::memcmp(data, "WAVE", 4) == 0)
        at = 4;
    else
        return true;
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
               static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    };
    // Each chunk is an 8-byte header of id and length, then its data padded to an even size: from
    // 12, a 16-byte "fmt " chunk moves the walk to 36, and a 3-byte chunk moves it by 12. Fewer
    // than 8 bytes left ends the walk and passes.
    while (size - at >= 8) {
        const uint32_t length = le32(at + 4);
        if (length > size - at - 8)
            return false;
        at += 8 + length + (length & 1);
        // Padding after an odd last chunk can carry the position one past the end, where size - at
        // would wrap around.
        if (at >= size)
            break;
    }
    return true;
}

bool CheckOggPages(base::Stream& stream, std::string& why) {
    // Each page is a 27-byte header whose byte 26 counts the segment lengths that follow, and
    // their sum is the body size: lengths 255, 255 and 10 give a 520-byte body. Header bytes 5,
    // 14, 18 and 22 hold the flags, serial, page number and checksum.
    constexpr size_t kHeader = 27;
    why.clear();
    std::vector<uint8_t> page;
    uint32_t serial = 0;
    // Reads the next part of a page; false at the end of the stream.
    auto read = [&](size_t from, size_t count) {
        page.resize(from + count);
        return stream.Read(page.data() + from, count) == count;
    };
    for (uint32_t number = 0;; ++number) {
        const std::string where = "page " + std::to_string(number) + ": ";
        // A page cut short is the end of a cut-short file: the pages before it are whole, and libogg never
        // hands out a page it has not seen whole.
        const auto cutShort = [&] {
            // Page 0 cut short fails with a message; any later cut-short page ends the check as a
            // success with why empty.
            if (number == 0)
                why = "no whole first page";
            return number > 0;
        };
        if (!read(0, kHeader))
            return cutShort();
        if (std::memcmp(page.data(), "OggS", 4) != 0 || page[4] != 0) {
            why = where + "no page begins here";
            return false;
        }
        if (!read(kHeader, page[26]))
            return cutShort();
        size_t body = 0;
        for (size_t i = kHeader; i < page.size(); ++i)
            body += page[i];
        if (!read(page.size(), body))
            return cutShort();
        const uint8_t flags = page[5];
        if (number == 0)
            serial = LittleEndian32(&page[14]);
        // Only the continued (1), begins (2) and ends (4) flags are known; begins must be set on
        // page 0 and nowhere else.
        if (flags & ~7u)
            why = where + "unknown page flags";
        else if (((flags & 2) != 0) != (number == 0))
            why =
                where + (number == 0 ? "the first page does not begin the stream" : "a second stream begins");
        else if (LittleEndian32(&page[14]) != serial)
            why = where + "a page of another stream";
        else if (LittleEndian32(&page[18]) != number)
            why = where + "page number " + std::to_string(LittleEndian32(&page[18])) + " out of order";
        else if (LittleEndian32(&page[22]) != OggChecksum(page))
            why = where + "wrong checksum";
        if (!why.empty())
            return false;
        // After the end page one more byte is tried: none means the stream ended there, and a byte
        // read also moves the stream past it.
        if (flags & 4) {
            uint8_t more = 0;
            if (stream.Read(&more, 1) == 0)
                return true;
            why = where + "data after the end of the stream";
            return false;
        }
    }
}

namespace {
// Full scale -1..1 to 16 bits, rounded to the nearest step.
int16_t Pcm16(float sample) {
    // Rounds half away from zero: 0.5 scales to 16383.5 and becomes 16384; -1 gives -32767, so
    // -32768 never appears.
    const float v = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
}
}  // namespace

std::vector<uint8_t> EncodeWav16(const DecodedSound& sound) {
    const size_t dataBytes = sound.samples.size() * 2;
    std::vector<uint8_t> out(44 + dataBytes);
    uint8_t* at = out.data();
    auto text = [&](const char* four) {
        std::memcpy(at, four, 4);
        at += 4;
    };
    auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *at++ = static_cast<uint8_t>(v >> (8 * i));
    };
    const uint32_t channels = static_cast<uint32_t>(sound.channels);
    const uint32_t rate = static_cast<uint32_t>(sound.rate);
    text("RIFF");
    le(static_cast<uint32_t>(36 + dataBytes), 4);
    text("WAVE");
    text("fmt ");
    // A 16-byte fmt chunk; 44100 Hz stereo gives a byte rate of 176400 and a frame size of 4.
    le(16, 4);
    le(1, 2);  // PCM
    le(channels, 2);
    le(rate, 4);
    le(rate * channels * 2, 4);
    le(channels * 2, 2);
    le(16, 2);
    text("data");
    le(static_cast<uint32_t>(dataBytes), 4);
    // One pass over plain memory: this runs for every sample the game loads.
    const float* in = sound.samples.data();
    for (size_t i = 0, n = sound.samples.size(); i < n; ++i) {
        const auto q = static_cast<uint16_t>(Pcm16(in[i]));
        at[2 * i] = static_cast<uint8_t>(q);
        at[2 * i + 1] = static_cast<uint8_t>(q >> 8);
    }
    return out;
}

size_t Pcm16Size(const DecodedSound& sound, int channels) {
    // Equal counts copy and mono spreads to every channel; anything else is 0: 1000 mono samples
    // for stereo give 2000, while a stereo sound for mono gives 0.
    if (channels <= 0 || sound.channels <= 0 || (sound.channels != channels && sound.channels != 1))
        return 0;
    return sound.samples.size() / static_cast<size_t>(sound.channels) * static_cast<size_t>(channels);
}

void ToPcm16(const DecodedSound& sound, int channels, int16_t* out) {
    const size_t size = Pcm16Size(sound, channels);
    if (size == 0)
        return;
    const float* in = sound.samples.data();
    if (sound.channels == channels) {
        for (size_t i = 0; i < size; ++i)
            out[i] = Pcm16(in[i]);
        return;
    }
    // Mono to N channels: each sample is quantized once and written N times.
    for (size_t f = 0, frames = size / static_cast<size_t>(channels); f < frames; ++f) {
        const int16_t v = Pcm16(in[f]);
        for (int c = 0; c < channels; ++c)
            *out++ = v;
    }
}

bool DecodeSound(const uint8_t* data, size_t size, DecodedSound& out) {
    out = DecodedSound();
    if (!IsSoundFile(data, size))
        return false;
    // "OggS" picks the Vorbis decoder; "RIFF" and "WAVE" both go to the WAV reader.
    const bool ok =
        std::memcmp(data, "OggS", 4) == 0 ? DecodeVorbis(data, size, out) : DecodeWav(data, size, out);
    if (!ok)
        out = DecodedSound();
    return ok;
}

SoundLevels MeasureSound(const DecodedSound& sound) {
    SoundLevels out;
    out.rate = sound.rate;
    out.channels = sound.channels;
    out.seconds = sound.Seconds();
    const std::vector<float>& s = sound.samples;
    if (s.empty() || sound.channels <= 0 || sound.rate <= 0)
        return out;
    double sum = 0.0;
    for (float v : s) {
        out.peak = std::max(out.peak, std::fabs(v));
        sum += static_cast<double>(v) * v;
    }
    out.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
    // The loudest 100 ms: a sliding window of squares.
    const size_t window = std::min(s.size(), static_cast<size_t>(sound.rate) / 10 * sound.channels);
    double inWindow = 0.0;
    for (size_t i = 0; i < window; ++i)
        inWindow += static_cast<double>(s[i]) * s[i];
    double best = inWindow;
    for (size_t i = window; i < s.size(); ++i) {
        // Each step adds the entering square and subtracts the leaving one; rounding can leave the
        // sum slightly below 0, hence the clamp below.
        inWindow += static_cast<double>(s[i]) * s[i] - static_cast<double>(s[i - window]) * s[i - window];
        best = std::max(best, inWindow);
    }
    out.loudest =
        window ? static_cast<float>(std::sqrt(std::max(0.0, best) / static_cast<double>(window))) : 0.0f;
    // About 2 ms, and at least one sample: 44100 / 500 is 88 frames, 176 samples in stereo.
    const size_t edge =
        std::min(s.size(), std::max<size_t>(1, static_cast<size_t>(sound.rate) / 500 * sound.channels));
    for (size_t i = 0; i < edge; ++i) {
        out.startPeak = std::max(out.startPeak, std::fabs(s[i]));
        out.endPeak = std::max(out.endPeak, std::fabs(s[s.size() - 1 - i]));
    }
    return out;
}

bool MeasureSound(const uint8_t* data, size_t size, SoundLevels& out) {
    DecodedSound sound;
    if (!DecodeSound(data, size, sound)) {
        out = SoundLevels();
        return false;
    }
    out = MeasureSound(sound);
    return true;
}

double ToDecibels(float level) {
    return level > 0.0f ? 20.0 * std::log10(level) : -200.0;
}
