/*
 * Turns a recorded run into a compact, checksummed byte string and back, and samples a run at
 * times between its poses. Encode rounds each pose to integers and writes the differences through
 * Writer; Decode reads them back in the same order through Reader, summing as it goes, so a change
 * to one needs the same change to the other. Load adds the checks that need the level, its number
 * and its route fingerprint, and handles rejected files. The sampling methods work on the poses in
 * memory and touch no file.
 */
#include "progress/GhostFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/LevelDefs.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {

constexpr char kMagic[4] = {'T', 'G', 'H', 'O'};
// The terms are, in order, magic, version, level, car, paint, route, seconds and pose count: 30
// bytes. Decode relies on this sum to read the first fields without checking each one, so it must
// change along with the header.
constexpr size_t kHeaderBytes = 4 + 2 + 2 + 2 + 4 + 8 + 4 + 4;
// At 20 poses a second this is 72000. Encode cuts longer runs here, and Decode refuses a larger
// count.
constexpr uint32_t kMaxPoses = static_cast<uint32_t>(GhostRun::kRate) * 3600;  // an hour
constexpr size_t kMaxFileBytes = 4 << 20;
constexpr float kCentimetres = 100.0f;
constexpr float kQuatScale = 32767.0f;

// Table-driven CRC-32 in its reflected form. The table is built once, on the first call, and each
// byte then costs one lookup.
uint32_t Crc32(const unsigned char* p, size_t n) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

class Writer {
public:
    std::string bytes;
    // Writes the low n bytes of v, lowest first, so the file does not depend on the byte order of
    // the machine.
    void U(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void F(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U(u, 4);
    }
    // Zigzag gives small negative numbers small codes: 0, -1, 1, -2 become 0, 1, 2, 3. Values from
    // -64 to 63 therefore fit one byte, while 64 becomes 128 and is written as 0x80 0x01, the high
    // bit meaning that more follows.
    void Var(int64_t v) {  // zigzag, then 7 bits a byte
        uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
        while (z >= 0x80) {
            bytes.push_back(static_cast<char>((z & 0x7F) | 0x80));
            z >>= 7;
        }
        bytes.push_back(static_cast<char>(z));
    }
};

class Reader {
public:
    // The limit may lie before the end of the view, which is how Decode keeps the trailing
    // checksum from being read as poses. The reader only views the bytes, so they must outlive it.
    Reader(std::string_view b, size_t end) : m_b(b), m_end(end) {}
    bool U(uint64_t& v, int n) {
        if (m_at + static_cast<size_t>(n) > m_end) return false;
        v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(m_b[m_at++])) << (8 * i);
        return true;
    }
    // A NaN or an infinity counts as a failed read, so no caller has to test for it.
    bool F(float& f) {
        uint64_t u;
        if (!U(u, 4)) return false;
        const uint32_t w = static_cast<uint32_t>(u);
        std::memcpy(&f, &w, 4);
        return std::isfinite(f);
    }
    bool Var(int64_t& v) {
        uint64_t z = 0;
        // Ten groups of seven bits cover 64 bits. A number whose tenth byte still announces
        // another is refused, as is one cut off by the limit.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_end) return false;
            const auto c = static_cast<unsigned char>(m_b[m_at++]);
            z |= static_cast<uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80)) {
                // Undoes the zigzag: 3 gives 1 ^ -1, which is -2.
                v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
                return true;
            }
        }
        return false;
    }
    bool done() const { return m_at == m_end; }

private:
    std::string_view m_b;
    size_t m_end, m_at = 0;
};

// A pose as whole numbers: the position in centimetres, and the rotation as w, x, y, z scaled by
// 32767. Quantise and Unquantise must agree on that order.
struct Quantised {
    int64_t p[3];
    int64_t q[4];
};

Quantised Quantise(const GhostPose& pose) {
    Quantised out{};
    for (int i = 0; i < 3; ++i) out.p[i] = std::llround(static_cast<double>(pose.position[i]) * kCentimetres);
    Quaternion q = glm::normalize(pose.rotation);
    // q and -q turn a body the same way. Keeping w at or above zero avoids large differences
    // between poses that merely changed sign.
    if (q.w < 0) q = -q;  // one sign for the same rotation
    const float c[4] = {q.w, q.x, q.y, q.z};
    for (int i = 0; i < 4; ++i) out.q[i] = std::llround(static_cast<double>(c[i]) * kQuatScale);
    return out;
}

GhostPose Unquantise(const Quantised& v) {
    GhostPose pose;
    for (int i = 0; i < 3; ++i) pose.position[i] = static_cast<float>(static_cast<double>(v.p[i]) / kCentimetres);
    Quaternion q(static_cast<float>(v.q[0]) / kQuatScale, static_cast<float>(v.q[1]) / kQuatScale,
                 static_cast<float>(v.q[2]) / kQuatScale, static_cast<float>(v.q[3]) / kQuatScale);
    const float len = glm::length(q);
    // Rounding leaves the length slightly off one, so it is restored here. A stored rotation of
    // almost no length cannot be normalised and becomes the identity.
    pose.rotation = len > 1e-6f ? q / len : Quaternion(1, 0, 0, 0);
    return pose;
}

// Feeds all eight bytes of the rounded value into the hash, lowest first. 12.341 and 12.344 both
// round to 1234 and so hash alike.
uint64_t Mix(uint64_t h, float f) {
    // FNV-1a over the value kept to the centimetre: a route moved by less is the same route.
    const int64_t v = std::llround(static_cast<double>(f) * 100.0);
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}
uint64_t Mix(uint64_t h, const Vector3& v) { return Mix(Mix(Mix(h, v.x), v.y), v.z); }

}  // namespace

// At t = 1.03 the position in the list is 20.6: six tenths of the way from pose 20 to pose 21.
// Times before the release give the first pose, and a run without poses gives a default one.
GhostPose GhostRun::At(float t) const {
    if (poses.empty()) return {};
    const float f = std::max(0.0f, t) * kRate;
    const size_t i = static_cast<size_t>(f);
    if (i + 1 >= poses.size()) return poses.back();
    const float u = f - static_cast<float>(i);
    const GhostPose& a = poses[i];
    const GhostPose& b = poses[i + 1];
    return {a.position + (b.position - a.position) * u, glm::slerp(a.rotation, b.rotation, u)};
}

GhostPose GhostRun::Smooth(float t) const {
    if (poses.empty()) return {};
    // Time stops at the end of the run when its length is known; with seconds at zero only the
    // lower bound applies.
    const float f = std::max(0.0f, std::min(t, seconds > 0 ? seconds : t)) * kRate;
    const size_t i = static_cast<size_t>(f);
    const float u = f - static_cast<float>(i);
    if (i + 1 >= poses.size()) {
        // The run ends up to a pose's time after its last pose: on along the
        // last step's line, so the end is where the car crossed the line.
        if (poses.size() < 2) return poses.back();
        const GhostPose& a = poses[poses.size() - 2];
        const GhostPose& b = poses.back();
        // With 101 poses the last is at 5.0 s; a run of 5.03 s gives 0.6, so the car moves on by
        // six tenths of the last step. The rotation stays that of the last pose.
        const float past = std::clamp(f - static_cast<float>(poses.size() - 1), 0.0f, 1.0f);
        return {b.position + (b.position - a.position) * past, b.rotation};
    }
    const float u2 = u * u, u3 = u2 * u;
    auto curve = [&](const auto& a, const auto& b, const auto& c, const auto& d) {
        // At u = 0 this gives b and at u = 1 it gives c, so the curve passes through the recorded
        // poses; a and d only shape the slope there.
        return 0.5f * (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 + (3.0f * b - a - 3.0f * c + d) * u3);
    };
    // The rotations as four numbers each, on the side of the sphere of the
    // first of the middle two, so the curve does not turn the long way round.
    const Quaternion& near = poses[i].rotation;
    auto quat = [&](size_t k) {
        const Quaternion& q = poses[k].rotation;
        const glm::vec4 v(q.x, q.y, q.z, q.w);
        return glm::dot(v, glm::vec4(near.x, near.y, near.z, near.w)) < 0 ? -v : v;
    };
    // Beyond the first and last poses, the step between the two nearest
    // carried on: the car keeps its speed and turn to the ends.
    auto at = [&](auto get, ptrdiff_t k) {
        // Only one index beyond either end is asked for, and the early return above ensures two
        // poses. With the first two at 10 and 12, index -1 gives 8.
        const ptrdiff_t last = static_cast<ptrdiff_t>(poses.size()) - 1;
        if (k < 0) return 2.0f * get(size_t{0}) - get(size_t{1});
        if (k > last) return 2.0f * get(static_cast<size_t>(last)) - get(static_cast<size_t>(last - 1));
        return get(static_cast<size_t>(k));
    };
    auto pos = [&](size_t k) { return poses[k].position; };
    const ptrdiff_t j = static_cast<ptrdiff_t>(i);
    const Vector3 p = curve(at(pos, j - 1), at(pos, j), at(pos, j + 1), at(pos, j + 2));
    const glm::vec4 q = curve(at(quat, j - 1), at(quat, j), at(quat, j + 1), at(quat, j + 2));
    // A curve through four separate numbers leaves the unit sphere, so the result is scaled back
    // to a rotation.
    const float len = glm::length(q);
    const Quaternion r = len > 1e-6f ? Quaternion(q.w / len, q.x / len, q.y / len, q.z / len) : near;
    return {p, r};
}

float GhostRun::TimeNearest(const Vector3& where, float from, float reach) const {
    if (poses.empty()) return -1;
    const float reach2 = reach * reach;
    float best = -1, bestD2 = 0;
    bool near = false;
    auto away = [&](size_t k) {
        const Vector3 d = poses[k].position - where;
        return glm::dot(d, d);
    };
    // Rounded down to the pose at or before `from`, and held to the last pose when `from` is past
    // the end.
    size_t k = std::min(static_cast<size_t>(std::max(0.0f, from) * kRate), poses.size() - 1);
    // Going away from there at first, the run left it behind: the stretch
    // to look at is the next one that comes back.
    while (k + 1 < poses.size() && away(k + 1) > away(k)) ++k;
    for (; k < poses.size(); ++k) {
        const Vector3 a = poses[k].position;
        const Vector3 ab = (k + 1 < poses.size() ? poses[k + 1].position : a) - a;
        const float len2 = glm::dot(ab, ab);
        // Where the nearest point lies along this step, from 0 to 1. A car standing still, or the
        // last pose, has no step to project on and is measured as a point.
        const float u = len2 > 1e-12f ? std::clamp(glm::dot(where - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vector3 off = a + ab * u - where;
        const float d2 = glm::dot(off, off);
        if (d2 > reach2) {
            if (near) break;  // that stretch is over
            continue;
        }
        near = true;
        // The fraction of the step becomes time: step 40 at u = 0.5 is 2.025 s.
        if (best < 0 || d2 < bestD2) bestD2 = d2, best = (static_cast<float>(k) + u) / kRate;
    }
    // The search may begin a fraction of a pose before `from`, so an earlier answer is raised to
    // it.
    return best < 0 ? -1 : std::max(best, from);
}

namespace GhostFile {

// The order of the mixing counts, so swapping two gates changes the result. Changing what is
// mixed, or how, makes Load reject the ghosts already stored.
uint64_t RouteFingerprint(const LevelDef& l) {
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, l.Spawn.position);
    h = Mix(h, l.Spawn.rotation);
    if (l.zone) h = Mix(h, l.zone->offset);
    for (const GateDef& g : l.route) h = Mix(h, g.at);
    return h;
}

std::string Encode(const GhostRun& run) {
    Writer w;
    w.bytes.append(kMagic, 4);
    w.U(GhostRun::kVersion, 2);
    w.U(static_cast<uint64_t>(std::clamp(run.level, 0, 65535)), 2);
    w.U(static_cast<uint64_t>(std::clamp(run.car, 0, 65535)), 2);
    const float paint[4] = {run.paint.r, run.paint.g, run.paint.b, run.paint.a};
    // One byte a channel: 0.5 is stored as 128 and read back as about 0.502.
    for (float c : paint) w.U(static_cast<uint64_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)), 1);
    w.U(run.route, 8);
    w.F(std::isfinite(run.seconds) ? run.seconds : 0.0f);
    const size_t n = std::min<size_t>(run.poses.size(), kMaxPoses);
    w.U(n, 4);
    // Starting from zeros makes the first pose's differences its full values. Decode starts from
    // zeros too.
    Quantised last{};
    for (size_t k = 0; k < n; ++k) {
        const Quantised q = Quantise(run.poses[k]);
        // Deltas of the quantised values: nothing is lost between poses.
        for (int i = 0; i < 3; ++i) w.Var(q.p[i] - last.p[i]);
        for (int i = 0; i < 4; ++i) w.Var(q.q[i] - last.q[i]);
        last = q;
    }
    w.U(Crc32(reinterpret_cast<const unsigned char*>(w.bytes.data()), w.bytes.size()), 4);
    return w.bytes;
}

// `out` is assigned only once everything has been checked, so a failure leaves it as it was.
bool Decode(std::string_view bytes, GhostRun& out, std::string& why) {
    if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        why = "it is not a ghost file";
        return false;
    }
    const size_t body = bytes.size() - 4;
    Reader crc(bytes.substr(body), 4);
    uint64_t stored = 0;
    crc.U(stored, 4);
    if (Crc32(reinterpret_cast<const unsigned char*>(bytes.data()), body) != stored) {
        why = "its checksum does not match";
        return false;
    }
    Reader r(bytes, body);
    uint64_t magic, version, level, car, route, count, c;
    // The size test above covers the whole header, so these reads cannot run short; the magic is
    // read only to step past it.
    r.U(magic, 4);
    r.U(version, 2);
    if (version != GhostRun::kVersion) {
        why = "it is version " + std::to_string(version) + ", this build reads version " + std::to_string(GhostRun::kVersion);
        return false;
    }
    GhostRun run;
    float paint[4];
    r.U(level, 2);
    r.U(car, 2);
    for (float& p : paint) r.U(c, 1), p = static_cast<float>(c) / 255.0f;
    r.U(route, 8);
    // The count is bounded before reserve uses it, so a bad number cannot ask for a huge
    // allocation.
    if (!r.F(run.seconds) || !r.U(count, 4) || count > kMaxPoses || run.seconds < 0) {
        why = "its header is damaged";
        return false;
    }
    run.level = static_cast<int>(level);
    run.car = static_cast<int>(car);
    run.paint = Color(paint[0], paint[1], paint[2], paint[3]);
    run.route = route;
    run.poses.reserve(count);
    Quantised q{};
    for (uint64_t k = 0; k < count; ++k) {
        int64_t d;
        for (int64_t& p : q.p) {
            if (!r.Var(d)) return why = "its poses end early", false;
            p += d;
        }
        for (int64_t& v : q.q) {
            if (!r.Var(d)) return why = "its poses end early", false;
            v += d;
        }
        run.poses.push_back(Unquantise(q));
    }
    // The poses must use up the body exactly; a count that is too small shows here as leftover
    // bytes.
    if (!r.done()) {
        why = "it has bytes after its poses";
        return false;
    }
    out = std::move(run);
    return true;
}

std::string PlayerPath(int level) { return Paths::Combine(Paths::DataDir(), "Ghost_" + std::to_string(level) + ".ghost"); }

std::string RivalPath(int level) { return Paths::AssetPath("ghosts/rival_" + std::to_string(level) + ".ghost"); }

// A file that does not exist returns false without a log line and leaves `out` alone. Any other
// failure is logged and ends with `out` empty.
bool Load(const std::string& path, const LevelDef& level, GhostRun& out, bool keepAside) {
    if (!FileUtil::Exists(path)) return false;
    std::string bytes, why;
    bool good = FileUtil::ReadFile(path, bytes, &why, kMaxFileBytes) && Decode(bytes, out, why);
    if (good && out.level != level.Level) {
        why = "it is a ghost of level " + std::to_string(out.level);
        good = false;
    } else if (good && out.route != RouteFingerprint(level)) {
        why = "its route fingerprint no longer matches level " + std::to_string(level.Level) + "'s route";
        good = false;
    }
    if (good) return true;
    Log::Warning("Ghost: " + path + " set aside: " + why);
    if (keepAside && !FileUtil::WritesRefused()) {
        std::string error;
        std::string aside = FileUtil::KeepAside(path, 3, &error);
        // Kept aside, the name is free for the next best run.
        if (!aside.empty() && FileUtil::RemoveFile(path, &error))
            Log::Info("Ghost: kept the set-aside ghost as " + aside);
        else
            Log::Error("Ghost: cannot set aside " + path + ": " + error);
    }
    // Decode may have filled `out` before the level or route check failed, so the rejected run is
    // cleared.
    out = GhostRun{};
    return false;
}

// Refused writes return false without logging; a failed write is logged.
bool Save(const std::string& path, const GhostRun& run) {
    if (FileUtil::WritesRefused()) return false;
    std::string error;
    if (!FileUtil::WriteFileAtomic(path, Encode(run), &error)) {
        Log::Error("Ghost: ghost not saved to " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace GhostFile
