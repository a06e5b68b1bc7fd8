// The renderer's check of a picture at load: parsed by librsvg as it will be drawn, and held
// to the sizes librsvg draws without aborting.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/library.h"

namespace qv {

// A text size librsvg still lays out (it aborts somewhere past ten million units).
inline constexpr double kMaxSvgFontSize = 10000;

// What an art may hold, far above what the shipped art needs, so that none takes long to
// parse or draw (a text's layout grows with the square of its length): its size, its
// elements, the characters of one text element (its tspans and all) and of all its texts.
inline constexpr std::size_t kMaxSvgBytes = 4u << 20;
inline constexpr std::size_t kMaxSvgElements = 10000;
inline constexpr std::size_t kMaxSvgTextLength = 500;
inline constexpr std::size_t kMaxSvgTextTotal = 2000;

// "" when the art can be drawn; else what is wrong, for the loader's message.
std::string checkArt(const ArtDef& art);

// What a scan of an SVG's text finds, without an XML parser (exposed for tests).
struct SvgMeasure {
    std::size_t bytes = 0;
    std::size_t elements = 0;
    std::size_t longestText = 0;  // characters of one text element, its tspans and all
    std::size_t allText = 0;      // of every text element together
    bool entities = false;        // the document type declares entities
};
SvgMeasure measureSvg(std::string_view svg);

// The bounds above, checked by that scan before any XML parser sees the text: "" or what is
// exceeded. Entity declarations are refused: an entity may expand to any size (so the text
// as given is all there is to draw), and libxml2 keeps memory of a refused document that
// declares them.
std::string svgBounds(std::string_view svg);

// The largest font size any text of the SVG can end up with, following inherited and
// relative sizes along the element nesting (exposed for tests).
double largestSvgFontSize(const std::string& svg);

// Every art of a library put through a check without holding up the first frame: the
// first screen's arts at once on the calling thread, the others on worker threads while the
// first screen shows; the game waits for them before play begins. Messages are the loader's
// ("file: art 'X': why") and name the same art whatever the threads' timing: the first
// refused in name order.
class ArtChecks {
  public:
    // `workers` 0: one fewer than the machine has cores, at least one, at most three.
    explicit ArtChecks(std::shared_ptr<const Library> library, ArtCheck check = checkArt,
                       unsigned workers = 0);
    // Stops the workers after the art each is on (a run that ends on its first screen does
    // not wait for the rest).
    ~ArtChecks();
    ArtChecks(const ArtChecks&) = delete;
    ArtChecks& operator=(const ArtChecks&) = delete;

    // Checks the first screen's arts, then starts the workers on the rest. "" or the message.
    std::string start();
    // Waits for the rest, checking alongside the workers (after start() if it was not
    // called). "" or the message; the same on every later call.
    std::string finish();

  private:
    void work();
    bool checkNext();

    std::shared_ptr<const Library> library_;
    ArtCheck check_;
    unsigned workers_;
    std::vector<const ArtDef*> rest_;  // in name order
    std::vector<std::string> verdicts_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t checked_ = 0;  // under mutex_
    std::vector<std::thread> threads_;
    bool started_ = false, finished_ = false;
    std::string message_;
};

}  // namespace qv
