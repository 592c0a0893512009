// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the per-point cost: a point file read in large pieces, each
// token parsed by std::from_chars and the sums kept in doubles (not exact:
// what the exact fit is measured against). Prints n, A, B, sA and sB.
// usage: double_fit_floor FILE
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Sums {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    void add(double x, double y) {
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
};

bool blank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: double_fit_floor FILE\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t piece = 1 << 18;
    std::vector<char> buffer(piece);
    std::size_t kept = 0; // the start of a token cut by the piece's end
    Sums sums;
    double pending = 0;
    bool haveX = false;
    for (;;) {
        if (buffer.size() < kept + piece) // a token longer than a piece
            buffer.resize(kept + piece);
        const ssize_t got = ::read(fd, buffer.data() + kept, piece);
        if (got < 0) {
            std::perror(argv[1]);
            return 1;
        }
        const std::size_t size = kept + static_cast<std::size_t>(got);
        const bool last = got == 0;
        const char* p = buffer.data();
        const char* end = p + size;
        for (;;) {
            while (p < end && blank(*p))
                ++p;
            const char* start = p;
            while (p < end && !blank(*p))
                ++p;
            if (p == start)
                break;
            if (p == end && !last) { // perhaps cut: read again with the rest
                p = start;
                break;
            }
            double v = 0;
            std::from_chars(start, p, v);
            if (haveX)
                sums.add(pending, v);
            else
                pending = v;
            haveX = !haveX;
        }
        kept = static_cast<std::size_t>(end - p);
        std::memmove(buffer.data(), p, kept);
        if (last)
            break;
    }
    ::close(fd);
    const double d = sums.n * sums.sxx - sums.sx * sums.sx;
    const double a = (sums.n * sums.sxy - sums.sx * sums.sy) / d;
    const double b = (sums.sy - a * sums.sx) / sums.n;
    const double sse = sums.syy - a * sums.sxy - b * sums.sy;
    const double s2 = sse / (sums.n - 2);
    std::printf("n\t%.0f\nA\t%.17g\nB\t%.17g\nsA\t%.17g\nsB\t%.17g\n", sums.n, a, b,
                std::sqrt(s2 * sums.n / d), std::sqrt(s2 * sums.sxx / d));
    return 0;
}
