/*
 * Encodes one or two channels of samples as an Ogg Vorbis file. Both WriteOgg overloads turn away
 * empty input and pass pointers to their channels to Encode. Encode writes the three Vorbis header
 * packets, feeds the samples in chunks, and drains encoded pages into a ".part" file beside the
 * target, renaming it into place only if every write succeeded.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace synth {

namespace {

bool Encode(const std::string& path, const std::vector<const Mono*>& channels, float quality) {
    const int count = static_cast<int>(channels.size());
    // The first channel's length is used for every channel, so any other channel must hold at
    // least this many samples.
    const long frames = static_cast<long>(channels.front()->size());
    const std::string temporary = path + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, count, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "ostvarren-soundgen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number hashes only the file name, masked to a non-negative int, so the same
    // samples under the same name give identical bytes.
    ogg_stream_init(&stream,
                    static_cast<int>(Hash(std::filesystem::path(path).filename().string()) & 0x7FFFFFFF));

    bool ok = true;
    auto writePage = [&](const ogg_page& page) {
        ok &= std::fwrite(page.header, 1, page.header_len, out) == static_cast<size_t>(page.header_len);
        ok &= std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing puts the headers on their own pages, ahead of any audio page.
    while (ogg_stream_flush(&stream, &page))
        writePage(page);

    long position = 0;
    bool end = false;
    while (!end) {
        // At most 4096 frames go in per pass; once position reaches frames, n is zero and the else
        // branch signals the end of input.
        const long n = std::min<long>(4096, frames - position);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (int c = 0; c < count; ++c)
                std::copy_n(channels[c]->data() + position, n, buffer[c]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            position += n;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    writePage(page);
                    // The loop ends once the page carrying the end-of-stream flag, produced after
                    // the zero-length write, has been written.
                    end = end || ogg_page_eos(&page);
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ok &= std::fclose(out) == 0;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temporary, path, ec);
    // If any write, the close or the rename fails, the partial file is deleted and the target path
    // is left untouched.
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

bool WriteOgg(const std::string& path, const Mono& mono, float quality) {
    return !mono.empty() && Encode(path, {&mono}, quality);
}

bool WriteOgg(const std::string& path, const Stereo& stereo, float quality) {
    return stereo.Frames() > 0 && Encode(path, {&stereo.left, &stereo.right}, quality);
}

}  // namespace synth
