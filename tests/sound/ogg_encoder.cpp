/*
 * Encodes interleaved float samples into an Ogg Vorbis byte stream with libvorbis and libogg, for
 * tests that need compressed sound input. The three Vorbis headers are queued first and flushed
 * onto their own pages. The samples then go in as blocks of up to 4096 frames. Each block's
 * packets are drained through the bitrate manager into the Ogg stream, and full pages are appended
 * as they become ready. A rejected encoder setup aborts the process instead of returning a partial
 * stream.
 */
#include "ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>

namespace vell::test {
namespace {

// A page's bytes in the stream are its header immediately followed by its body.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    // libvorbis refuses unsupported channel, rate and quality combinations here, and the process
    // stops before anything else is set up.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) std::abort();
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number is fixed at 1 because the output holds a single logical stream.
    ogg_stream_init(&stream, 1);

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    // For example, 8820 stereo samples give 4410 frames. A trailing partial frame is dropped by
    // the integer division.
    const size_t frames = samples.size() / channels;
    constexpr size_t kBlock = 4096;
    // A final write of 0 frames marks the end of the stream.
    for (size_t start = 0;; ) {
        // For example, 10000 frames go in as blocks of 4096, 4096 and 1808, followed by a final
        // block of 0 that ends the loop.
        const size_t count = std::min(kBlock, frames - start);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(start + i) * channels + c];
        }
        // This call is made even when count is 0, because that write is what tells libvorbis the
        // input has ended so it emits the last blocks.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        // These loops drain every block and packet available so far but write only complete pages.
        // The flush after the loop writes the remainder.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Append(out, page);
            }
        }
        if (count == 0) break;
        start += count;
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    // The encoder state is cleared in the reverse order of its initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace vell::test
