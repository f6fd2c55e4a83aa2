/*
 * Turns a finished mix into MP3 bytes with LAME and puts bytes on disk. Encoding has a fixed
 * order: settings, lame_init_params, one encode call for the whole mix, a flush, then the tag
 * frame copied over the start of the output. An empty result with `error` set means failure.
 */
#include "tools/sound/Mp3.h"

#include <lame/lame.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace sound {

std::vector<unsigned char> encodeMp3(const Mix& mix, std::string& error) {
    // The pointer owns the encoder, so the early returns below close it too.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) {
        error = "lame_init failed";
        return {};
    }
    lame_global_flags* gf = lame.get();
    const bool stereo = mix.stereo();
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, stereo ? 2 : 1);
    lame_set_mode(gf, stereo ? JOINT_STEREO : MONO);
    if (stereo) {
        lame_set_VBR(gf, vbr_off);
        lame_set_brate(gf, 128);
    } else {
        lame_set_VBR(gf, vbr_default);
        lame_set_VBR_quality(gf, 4.0f);
    }
    lame_set_quality(gf, 3);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        error = "lame_init_params failed";
        return {};
    }
    const size_t frames = mix.frames();
    // LAME's worst case is 1.25 bytes a sample plus 7200; the other 16384 leave room for the
    // flush. 44100 frames give 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<unsigned char> out(frames * 5 / 4 + 7200 + 16384);
    const float* right = stereo ? mix.right.data() : mix.left.data();
    int n = lame_encode_buffer_ieee_float(gf, mix.left.data(), right, static_cast<int>(frames), out.data(),
                                          static_cast<int>(out.size()));
    if (n < 0) {
        error = "lame_encode_buffer_ieee_float failed (" + std::to_string(n) + ")";
        return {};
    }
    int m = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    if (m < 0) {
        error = "lame_encode_flush failed";
        return {};
    }
    out.resize(static_cast<size_t>(n + m));
    // The first frame was kept free for the tag that tells decoders the delay and padding.
    unsigned char tag[2880];
    // The tag holds totals known after the flush, so it is fetched last.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag, tag + tagSize, out.begin());
    return out;
}

bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string tmp = path + ".new";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // `&& ok` stands last so that flush and close still run after a short write.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        fs::remove(tmp, ec);
        return false;
    }
    // The old file stays in place until the new one is completely written.
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace sound
