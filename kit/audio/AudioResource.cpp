// Packaged clips, read through Kit::Resources.
#include "kit/audio/AudioDecoder.h"
#include "kit/core/Log.h"
#include "kit/core/Resources.h"

namespace Kit::Audio {

// Returns null when the path does not resolve, the bytes cannot be loaded or decoding fails; only
// the last logs a warning here.
std::shared_ptr<AudioClip> AudioDecoder::LoadResource(std::string_view path) {
    const auto file = Resources::Resolve(path);
    if (!file) return nullptr;
    const auto bytes = Resources::LoadBytes(path);
    if (!bytes) return nullptr;
    const auto slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    // What the bytes show wins over the file name.
    AudioType type = Sniff(*bytes);
    // The extension comes from the resolved file, not from the path that was asked for.
    if (type == AudioType::Unknown) type = FromExtension(file->filename().string());
    DecodeResult result = Decode(*bytes, type, std::move(name));
    if (!result) {
        Log::Warning(result.error);
        return nullptr;
    }
    // A member is not moved implicitly on return, so the move saves a shared_ptr copy.
    return std::move(result.clip);
}

}  // namespace Kit::Audio
