// Which connection points changed since each step of the document's net
// update last looked, so that a step visits those points instead of every
// point of every sheet.
//
// A point reports itself (through its sheet's document) whenever what a
// step decides from can change: its objects, its net, its sheet, its
// position, its activity, its route holds; a part pin's point also reports
// the points whose decisions read it (the logical pin's points and the
// other part pins' points). Whatever changes behind the points' back (an
// undo replay, a load, a sheet joining or leaving the document) marks every
// channel whole: its step walks the whole design once more.
//
// Each channel is taken by one step; a point stays pending on a channel
// until that step takes it, however many other steps run meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CConnection;
class CSchemaAttributePart;

class CNetChangeLog {
 public:
  enum Channel : std::uint8_t {
    kBusSplit = 0,  // points where a bus may meet several plain objects
    kLabels = 1,    // points whose label offers may differ
    kIdle = 2,      // net points that may have become idle
    kNetless = 3,   // points that may need a net of their own
    kChannelCount = 4,
  };

  CNetChangeLog() = default;
  // The points still pending forget the log.
  ~CNetChangeLog();
  CNetChangeLog(const CNetChangeLog&) = delete;
  CNetChangeLog& operator=(const CNetChangeLog&) = delete;

  // The point is pending on every channel.
  void Touch(CConnection* point);
  // The point, and the points whose decisions read the part pins on it
  // (and `leaving`, an object that is just leaving it).
  void TouchWithDependents(CConnection* point, CSchemaAttributePart* leaving = nullptr);
  // The point ends: it is no longer pending anywhere.
  void Forget(CConnection* point);
  // Room for about `points` more pending points, taken once: a sheet read
  // tells of most of the points it reads.
  void Reserve(size_t points);
  // Every channel is to be walked whole.
  void TouchAll() { m_whole = kAllChannels; }
  void TouchAll(Channel channel) { m_whole |= Bit(channel); }

  // Whether the channel's step must walk the whole design; taking it clears
  // the mark and every point pending on the channel.
  bool TakeWhole(Channel channel);
  // The points pending on the channel, in no particular order; they are no
  // longer pending on it. A channel marked whole may have lost its points
  // already (taking it whole drops them unread): take it whole first.
  std::vector<CConnection*> Take(Channel channel);
  bool IsPending(Channel channel) const;

  // --- Points whose label offers the label step keeps ---
  // The log learns when a kept point ends or leaves the log (a point of
  // another document now), so the step can drop what it kept for it.
  void KeepLabels(CConnection* point);
  // No point is kept any more.
  void ReleaseAllLabels();
  // A kept point ends or leaves: it is no longer kept and is listed as
  // ended. Other points are not touched.
  void LabelPointEnded(CConnection* point);
  // The kept points that ended since the last call. The addresses serve
  // as keys only: a new point may live at one by now.
  std::vector<const CConnection*> TakeEndedLabelPoints();
  // A change to some label that cannot be tied to a document: the label
  // step of every document walks the whole design next time.
  static void TouchAllLabelsEverywhere();
  // While one lives (an object being read), label changes tell no point:
  // the objects may be half read. Every document walks whole instead.
  // Inline: every text, attribute and pin read opens one or asks.
  class QuietLabels {
   public:
    QuietLabels() {
      if (t_quietLabels++ == 0) TouchAllLabelsEverywhere();
    }
    ~QuietLabels() {
      if (--t_quietLabels == 0) TouchAllLabelsEverywhere();
    }
    QuietLabels(const QuietLabels&) = delete;
    QuietLabels& operator=(const QuietLabels&) = delete;
  };
  static bool AreLabelsQuiet() { return t_quietLabels > 0; }

 private:
  // The quiet spans open on this thread. Plain thread storage of the
  // initial-exec model: the program loads this library at its start, and
  // a read asks it without a call into the loader.
  static __thread int t_quietLabels __attribute__((tls_model("initial-exec")));
  static constexpr std::uint8_t kAllChannels = (1u << kChannelCount) - 1;
  static std::uint8_t Bit(Channel channel) { return static_cast<std::uint8_t>(1u << channel); }
  // Clears the channel on every pending point; the points that had it go
  // to `taken` when given.
  void Drop(Channel channel, std::vector<CConnection*>* taken = nullptr);

  // The pending points, each listed once, and the channels pending for
  // each, side by side: taking a channel reads the channels here and
  // touches a point only when it leaves the list or moves up in it. A point
  // keeps its slot (valid while it names this log).
  std::vector<CConnection*> m_pending;
  std::vector<std::uint8_t> m_channels;
  // Takes the point off the list (the last one moves into its slot).
  void Unlist(CConnection* point);
  // Touch of a point known not to be null.
  void TouchListed(CConnection* point);
  // Channels pending for at least one point.
  std::uint8_t m_any = 0;
  std::uint8_t m_whole = kAllChannels;
  std::vector<CConnection*> m_labelKept;
  std::vector<const CConnection*> m_labelEnded;
  // The process-wide label generation the label step saw last.
  unsigned m_labelGeneration = 0;
};
