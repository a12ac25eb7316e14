/*
 * Measures the peak, RMS, loudest 100 ms and length of .ogg or .wav bytes by feeding each sample
 * to a Meter as it is decoded, so the samples are never stored together. MeasureSound sends bytes
 * starting with "OggS" to MeasureVorbis, which reads through libvorbisfile with in-memory
 * callbacks, and everything else to MeasureWav, which uses SDL's reader and converts to float
 * first. Both fill rate and channels, then Finish and the sample count give the levels and
 * seconds.
 */
#include "Vard/Shell/SoundLevels.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxSamples = size_t{1} << 28;  // 1 GiB of floats: nothing real comes near

// Accumulates interleaved samples and finds the loudest 100 ms window.
class Meter {
public:
    // The window holds rate / 10 * channels squares, and at least one: 8000 Hz mono gives 800.
    Meter(int rate, int channels)
        : mRecent(std::max<size_t>(1, static_cast<size_t>(rate) / 10 * static_cast<size_t>(channels))) {}

    void Add(float v) {
        mPeak = std::max(mPeak, std::fabs(v));
        const double square = static_cast<double>(v) * v;
        mSum += square;
        // The overwritten slot holds the square from one window earlier, or 0 while the ring first
        // fills, so mWindowSum stays the sum of the latest window's worth of samples.
        double& slot = mRecent[mCount % mRecent.size()];
        mWindowSum += square - slot;  // the square that leaves the window
        slot = square;
        ++mCount;
        // Loudest counts only full windows; until one is full, Finish uses the running sum
        // instead.
        if (mCount >= mRecent.size())
            mLoudest = std::max(mLoudest, mWindowSum);
    }
    void Finish(SoundLevels& out) const {
        out.peak = mPeak;
        out.rms = mCount ? static_cast<float>(std::sqrt(mSum / mCount)) : 0.0f;
        const size_t n = std::min(mCount, mRecent.size());
        // A sound shorter than the window is measured as a whole: 500 samples against a window of
        // 800 give sqrt(sum / 500).
        const double loudest = mCount >= mRecent.size() ? mLoudest : mWindowSum;
        out.loudest = n ? static_cast<float>(std::sqrt(std::max(0.0, loudest) / n)) : 0.0f;
    }
    size_t Count() const { return mCount; }

private:
    std::vector<double> mRecent;  // the squares of the last window, as a ring
    double mSum = 0.0, mWindowSum = 0.0, mLoudest = 0.0;
    float mPeak = 0.0f;
    size_t mCount = 0;
};

struct Memory {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
    Memory& m = *static_cast<Memory*>(source);
    if (size == 0)
        return 0;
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
    // Positions before 0 or past the end fail; with size 100, SEEK_CUR from 95 by 10 returns -1.
    if (offset < -base || base + offset > static_cast<ogg_int64_t>(m.size))
        return -1;
    m.position = static_cast<size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->position);
}

bool MeasureVorbis(const uint8_t* data, size_t size, SoundLevels& out) {
    Memory memory{data, size, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&file);
        return false;
    }
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    Meter meter(out.rate, out.channels);
    int section = 0;
    bool ok = true;
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0)
            break;
        if (frames < 0 || meter.Count() > kMaxSamples) {
            // A hole continues the loop and keeps ok; any other error, or any decoded block once
            // the count is past kMaxSamples, stops with false. The levels read so far are still
            // filled in.
            ok = frames == OV_HOLE;  // a gap in the data is survivable, anything else is not
            if (!ok)
                break;
            continue;
        }
        const vorbis_info* now = ov_info(&file, section);
        // Channels beyond the first link's count are skipped.
        const int channels = now ? std::min(now->channels, out.channels) : out.channels;
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                meter.Add(pcm[c][i]);
    }
    ov_clear(&file);
    meter.Finish(out);
    out.seconds = static_cast<double>(meter.Count()) / out.channels / out.rate;
    return ok;
}

bool MeasureWav(const uint8_t* data, size_t size, SoundLevels& out) {
    // SDL_RWFromConstMem takes an int size.
    if (size > INT32_MAX)
        return false;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // With freesrc 1, SDL closes the memory source itself.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &buffer, &length))
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                          spec.freq) < 0 ||
        spec.channels == 0 || spec.freq <= 0) {
        SDL_FreeWAV(buffer);
        return false;
    }
    // SDL converts in place, so the buffer is sized for up to len_mult times the read bytes.
    std::vector<uint8_t> converted(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
        return false;
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    out.rate = spec.freq;
    out.channels = spec.channels;
    Meter meter(out.rate, out.channels);
    // Whole floats only; memcpy reads each one from the byte buffer without assuming float
    // alignment.
    for (size_t i = 0; i + sizeof(float) <= bytes; i += sizeof(float)) {
        float v;
        std::memcpy(&v, converted.data() + i, sizeof v);
        meter.Add(v);
    }
    meter.Finish(out);
    out.seconds = static_cast<double>(meter.Count()) / out.channels / out.rate;
    return true;
}

}  // namespace

bool MeasureSound(const uint8_t* data, size_t size, SoundLevels& out) {
    // Reset first, so a refused input reports zero levels.
    out = SoundLevels();
    if (!data || size < 4)
        return false;
    if (std::memcmp(data, "OggS", 4) == 0)
        return MeasureVorbis(data, size, out);
    return MeasureWav(data, size, out);
}

double ToDecibels(float level) {
    return level > 0.0f ? 20.0 * std::log10(level) : -200.0;
}
