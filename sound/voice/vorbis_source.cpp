/*
 * Decodes Ogg Vorbis from memory through libvorbisfile, which reads the bytes with read, seek and
 * tell callbacks over a MemoryReader. OpenVorbisSource keeps a source only if the stream opens
 * with one or two channels and a positive rate. Read then pulls planar float samples into
 * interleaved frames, and Rewind seeks back to the first sample.
 */
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sound/voice/sample_source.h"

namespace vell::voice {
namespace {

// Reads the encoded bytes in place; libvorbisfile decodes as the voice plays,
// so a long track never exists as PCM.
struct MemoryReader {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    static size_t Read(void* out, size_t unit, size_t count, void* self) {
        auto* r = static_cast<MemoryReader*>(self);
        if (unit == 0) return 0;
        // Only whole units are copied. With 10 bytes left and a unit of 4, two units (8 bytes) are
        // read and the position advances by 8.
        const size_t units = std::min(count, (r->size - r->position) / unit);
        std::memcpy(out, r->data + r->position, units * unit);
        r->position += units * unit;
        return units;
    }

    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto* r = static_cast<MemoryReader*>(self);
        // SEEK_END counts from the size. A target before 0 or past the end fails with -1 and
        // leaves the position unchanged.
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->position)
                                                      : static_cast<ogg_int64_t>(r->size);
        const ogg_int64_t target = base + offset;
        if (target < 0 || target > static_cast<ogg_int64_t>(r->size)) return -1;
        r->position = static_cast<size_t>(target);
        return 0;
    }

    static long Tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->position); }
};

class VorbisSource : public SampleSource {
public:
    VorbisSource(const void* data, size_t size) {
        reader_.data = static_cast<const unsigned char*>(data);
        reader_.size = size;
    }

    ~VorbisSource() override {
        if (open_) ov_clear(&file_);
    }

    bool Open() {
        const ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
        if (ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) != 0) return false;
        // open_ is set as soon as ov_open_callbacks succeeds, so the destructor clears the file
        // even when the channel or rate check below rejects it.
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) return false;
        channels_ = info->channels;
        rate_ = static_cast<int>(info->rate);
        return true;
    }

    int Channels() const override { return channels_; }
    int Rate() const override { return rate_; }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && !ended_) {
            float** pcm = nullptr;
            int link = 0;
            // Each call asks for at most 4096 frames. got counts frames per channel, which are
            // copied from pcm[channel] into the interleaved out.
            const int want = static_cast<int>(std::min<size_t>(frames - done, 4096));
            const long got = ov_read_float(&file_, &pcm, want, &link);
            // OV_HOLE marks a gap in the data, so it is skipped by reading again.
            if (got == OV_HOLE) continue;
            // A chained stream that changes its layout ends the sound here.
            const vorbis_info* info = got > 0 ? ov_info(&file_, link) : nullptr;
            // A got of 0 at the end, or a negative error, also leaves info null, so both end the
            // sound.
            if (!info || info->channels != channels_ || info->rate != rate_) {
                ended_ = true;
                break;
            }
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels_; ++c) out[(done + i) * channels_ + c] = pcm[c][i];
            done += static_cast<size_t>(got);
        }
        return done;
    }

    bool Rewind() override {
        // Clearing ended_ lets Read continue after the seek to sample 0. The result reports only
        // whether the seek succeeded.
        ended_ = false;
        return ov_pcm_seek(&file_, 0) == 0;
    }

private:
    MemoryReader reader_;
    OggVorbis_File file_{};
    bool open_ = false;
    bool ended_ = false;
    int channels_ = 0;
    int rate_ = 0;
};

}  // namespace

std::unique_ptr<SampleSource> OpenVorbisSource(const void* data, size_t size) {
    auto source = std::make_unique<VorbisSource>(data, size);
    if (!source->Open()) return nullptr;
    return source;
}

}  // namespace vell::voice
