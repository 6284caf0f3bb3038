// AudioClipDecoder: libsndfile reading from memory through its virtual I/O, and a cache keyed by clip.
#include "platform/audio/AudioClipDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/assets/AudioClip.h"

namespace slg::platform {

namespace {

// Decodes audio held in memory into float samples and keeps the result for as long as the clip
// lives. Decode hands libsndfile a set of callbacks that treat a byte vector as a file, with
// MemoryFile carrying the read position between calls. Samples sits on top with a process-wide
// cache keyed by clip address, calling Decode only when no live entry matches.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

// With whence SEEK_SET the offset is already the target. The clamp keeps the position within the
// data: in 100 bytes, moving 20 on from 90 stops at 100.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes->size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = file->position + offset;
    if (whence == SEEK_END) target = size + offset;
    file->position = std::clamp<sf_count_t>(target, 0, size);
    return file->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes->size());
    // A read near the end is cut short: at position 90 of 100, a request for 64 bytes gets 10, and
    // the next one gets 0, which signals the end.
    const sf_count_t n = std::clamp<sf_count_t>(size - file->position, 0, count);
    if (n > 0) std::memcpy(out, file->bytes->data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;  // read only
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

struct CacheEntry {
    std::weak_ptr<const Asset> owner;  // tells a live clip from a new one at the same address
    std::shared_ptr<const PcmBuffer> pcm;
};

std::map<const AudioClip*, CacheEntry>& Cache() {
    static std::map<const AudioClip*, CacheEntry> cache;
    return cache;
}

// Entries hold their samples strongly, so a dead clip's audio stays in memory until this sweep
// removes it. erase returns the next iterator, which keeps the loop valid.
void DropExpired() {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        const auto owner = it->second.owner.lock();
        it = (!owner || owner->IsDestroyed()) ? cache.erase(it) : std::next(it);
    }
}

}  // namespace

PcmBuffer AudioClipDecoder::Decode(const std::vector<uint8_t>& bytes, const std::string& label) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // The handle keeps pointers to this local and, through it, to the caller's bytes, so both must
    // outlive sf_close.
    MemoryFile file{&bytes};
    SF_INFO info{};
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (handle == nullptr) throw std::runtime_error(label + ": cannot decode audio: " + sf_strerror(nullptr));
    PcmBuffer pcm;
    pcm.channels = info.channels;
    pcm.frequency = info.samplerate;
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(handle);
        throw std::runtime_error(label + ": audio without channels or rate");
    }
    // Ogg streams may not know their length up front: read in blocks until the end.
    constexpr sf_count_t kBlockFrames = 8192;
    std::vector<float> block(static_cast<size_t>(kBlockFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(handle, block.data(), kBlockFrames);
        if (got <= 0) break;
        // got counts frames, not samples: 100 stereo frames append 200 floats, and the stale rest
        // of the block is left out.
        pcm.samples.insert(pcm.samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    const int error = sf_error(handle);
    // The text is copied while the handle is still open, since sf_close frees the state it is
    // looked up from.
    const std::string message = error != SF_ERR_NO_ERROR ? sf_strerror(handle) : "";
    sf_close(handle);
    if (error != SF_ERR_NO_ERROR) throw std::runtime_error(label + ": damaged audio: " + message);
    return pcm;
}

std::shared_ptr<const PcmBuffer> AudioClipDecoder::Samples(const AudioClip& clip) {
    auto& cache = Cache();
    if (auto found = cache.find(&clip); found != cache.end()) {
        const auto owner = found->second.owner.lock();
        // An address may be reused after a clip is freed. The old entry's weak owner then no
        // longer locks, so the comparison fails and the new clip is decoded afresh.
        if (owner.get() == &clip && !clip.IsDestroyed()) return found->second.pcm;
    }
    DropExpired();
    // A decoding error leaves here before anything is stored, so failures are not cached and the
    // next call tries again.
    auto pcm = std::make_shared<const PcmBuffer>(Decode(clip.bytes(), clip.name()));
    // Headers that promise audio the decoder cannot find are damage too, not a silent clip.
    if (pcm->frames() == 0 && clip.samples() > 0)
        throw std::runtime_error(clip.name() + ": no decodable audio");
    cache[&clip] = CacheEntry{clip.weak_from_this(), pcm};
    return pcm;
}

void AudioClipDecoder::ResetForTests() {
    Cache().clear();
}

}  // namespace slg::platform
