// The frame rules, as golden traces: label binding, playing, deferred arrivals, children
// over frame spans, stacking and the order clips advance in.
#include <gtest/gtest.h>

#include "tests/runtime/support.h"

namespace qv::test {
namespace {

// labels.json: Main (6 frames; a1 a2 a3 - a5 -; stops at 1) holds `late` (label b at 2
// only; stopped), `anim` (s1..s4, plays, built-in stop at 3) and `pad` (p1 p2; stopped).
const GoldenCase kLabelCases[] = {
    {"jump_runs_destination_script_before_returning_and_nests",
     "labels.json",
     {{".@a2", {"log in a2", "goto . a3", "log back in a2"}}},
     {"bind . a2 a3", "goto . a2", "log after the jump"},
     {"run .@a2", "in a2", "run .@a3", "back in a2", "after the jump"}},

    {"jump_to_the_frame_shown_runs_nothing",
     "labels.json",
     {},
     {"bind . a2", "goto . a2", "goto . a2", "goto . 2", "gotoplay . a2", "state .", "goto . a2",
      "state ."},
     {"run .@a2", ".: frame 2, label 'a2', playing", ".: frame 2, label 'a2', stopped"}},

    {"jumps_by_frame_number_run_the_frame_script",
     "labels.json",
     {},
     {"bind . a3 a5", "goto . 3", "gotoplay . 5", "state ."},
     {"run .@a3", "run .@a5", ".: frame 5, label 'a5', playing"}},

    {"playing_into_a_labelled_frame_runs_its_script_and_wraps_to_frame_1",
     "labels.json",
     {},
     {"gotoplay . 2", "bind . a1 a3 a5", "frame 2", "state .", "frame 3", "state ."},
     {"@40", "run .@a3", "@80", ".: frame 4, label 'a3', playing", "@120", "run .@a5", "@160",
      "@200", "run .@a1", ".: frame 1, label 'a1', playing"}},

    {"a_built_in_stop_halts_a_playing_clip",
     "labels.json",
     {},
     {"state anim", "frame 3", "state anim"},
     {"anim: frame 1, label 's1', playing", "@40", "@80", "@120",
      "anim: frame 3, label 's3', stopped"}},

    {"a_binding_replaces_the_built_in_stop",
     "labels.json",
     {},
     {"bind anim s3", "frame 4", "state anim"},
     {"@40", "@80", "run anim@s3", "@120", "@160", "anim: frame 1, label 's1', playing"}},

    {"current_label_of_an_unlabelled_frame_is_the_nearest_before",
     "labels.json",
     {},
     {"goto . 4", "state .", "goto . 6", "state .", "state late", "goto late 3", "state late"},
     {".: frame 4, label 'a3', stopped", ".: frame 6, label 'a5', stopped",
      "late: frame 1, label '', stopped", "late: frame 3, label 'b', stopped"}},

    {"binding_the_frame_shown_runs_once_at_the_next_display_frame",
     "labels.json",
     {},
     {"bind . a1", "log bound", "frame 2"},
     {"bound", "@40", "run .@a1", "@80"}},

    {"binding_the_frame_shown_runs_only_if_the_clip_still_stands_there",
     "labels.json",
     {},
     {"bind . a1", "goto . a2", "frame"},
     {"@40"}},

    {"binding_the_frame_shown_does_not_run_again_after_leaving_and_coming_back",
     "labels.json",
     {},
     {"bind . a1", "goto . a2", "goto . a1", "frame"},
     {"run .@a1", "@40"}},

    {"a_binding_made_by_a_script_runs_after_that_script_has_finished",
     "labels.json",
     {{".@a2", {"bind pad p1", "log a2 done"}}},
     {"bind . a2", "goto . a2", "log jumped", "frame"},
     {"run .@a2", "a2 done", "jumped", "@40", "run pad@p1"}},

    {"deferred_arrivals_run_in_binding_order",
     "labels.json",
     {},
     {"bind pad p1", "bind . a1", "frame"},
     {"@40", "run pad@p1", "run .@a1"}},

    {"binding_the_frame_shown_twice_runs_the_later_script_once",
     "labels.json",
     {},
     {"bind . a1", "bind . a1=again", "frame 2"},
     {"@40", "run again", "@80"}},

    {"a_playing_clip_moves_on_before_deferred_arrivals_so_its_binding_lapses",
     "labels.json",
     {},
     {"bind anim s1", "frame", "state anim"},
     {"@40", "anim: frame 2, label 's2', playing"}},

    {"a_deferred_arrival_of_a_removed_clip_does_not_run",
     "labels.json",
     {},
     {"bind pad p1", "remove pad", "frame"},
     {"@40"}},

    {"missing_labels_frames_and_children_are_content_faults_and_are_skipped",
     "labels.json",
     {},
     {"bind . a2 zz a3", "goto . a3", "goto . nowhere", "goto . 9", "goto anim zz", "need . ghost",
      "state ."},
     {"trace missing label 'zz' in (main)", "run .@a3", "trace missing label 'nowhere' in (main)",
      "trace missing frame 9 in (main)", "trace missing label 'zz' in anim",
      "trace missing child 'ghost' in (main)", ".: frame 3, label 'a3', stopped"}},
};

// children.json: Main (6 frames c1..c6, stops at 1) places back [1-6], kid [2-4],
// twin [1-2] and another twin [4-5], late [3-6] built at its frame 2, the marker spot
// at (5, 6) and slider keyed from x 0 at frame 1 to x 100 at frame 5. Kid plays k1..k3.
const GoldenCase kChildCases[] = {
    {"a_span_entered_builds_its_child_fresh_keeps_it_and_rebuilds_it_on_reentry",
     "children.json",
     {},
     {"kids .", "goto . 2", "kids .", "state kid", "mark kid", "goto . 3", "kids .", "state late",
      "goto . 4", "kids .", "mark twin", "goto . 5", "kids .", "goto . 2", "kids .", "state kid"},
     {".: back twin spot slider", ".: back kid twin spot slider",
      "kid: frame 1, label 'k1', playing", ".: back kid* late spot slider",
      "late: frame 2, label 'k2', playing", ".: back kid* twin late spot slider",
      ".: back twin* late spot slider", ".: back kid twin spot slider",
      "kid: frame 1, label 'k1', playing"}},

    {"children_are_updated_before_the_script_and_a_new_child_advances_from_the_next_frame",
     "children.json",
     {{".@c2", {"state kid"}}},
     {"bind . c2", "play .", "frame 2", "state kid", "mark kid", "frame 2", "kids ."},
     {"@40", "run .@c2", "kid: frame 1, label 'k1', playing", "@80",
      "kid: frame 2, label 'k2', playing", "@120", "@160", ".: back twin late spot slider"}},

    {"a_child_removed_by_code_stays_away_until_its_span_is_entered_again",
     "children.json",
     {},
     {"goto . 2", "remove kid", "goto . 3", "kids .", "goto . 5", "goto . 2", "kids ."},
     {".: back late spot slider", ".: back kid twin spot slider"}},

    {"keyframes_move_a_child_until_code_moves_it",
     "children.json",
     {},
     {"pos slider", "goto . 3", "pos slider", "goto . 5", "pos slider", "move slider 7 8",
      "goto . 4", "pos slider", "pos spot"},
     {"slider at (0, 0)", "slider at (50, 0)", "slider at (100, 0)", "slider at (7, 8)",
      "spot at (5, 6)"}},

    {"stacking_changes_move_a_child_and_clamp_to_the_ends",
     "children.json",
     {},
     {"index twin 0", "kids .", "index back 99", "kids .", "index spot -5", "kids ."},
     {".: twin back spot slider", ".: twin spot slider back", ".: spot twin slider back"}},

    {"a_child_entering_its_span_goes_below_the_first_child_from_a_later_placement",
     "children.json",
     {},
     {"index spot 0", "goto . 2", "kids .", "index back 99", "goto . 4", "kids ."},
     {".: kid spot back twin slider", ".: kid twin late spot slider back"}},
};

// order.json: Main holds p and q, both Ticker (t1 t2, playing) with a child inner (x1 x2).
const GoldenCase kOrderCases[] = {
    {"clips_advance_parents_before_children_in_stacking_order",
     "order.json",
     {},
     {"bind p t2", "bind p.inner x2", "bind q t2", "bind q.inner x2", "frame", "index q 0",
      "frame 2"},
     {"@40", "run p@t2", "run p.inner@x2", "run q@t2", "run q.inner@x2", "@80", "@120", "run q@t2",
      "run q.inner@x2", "run p@t2", "run p.inner@x2"}},

    {"a_clip_its_own_script_takes_off_the_stage_does_not_advance_its_children",
     "order.json",
     {{"p@t2", {"remove p"}}},
     {"bind p t2", "bind p.inner x2", "frame"},
     {"@40", "run p@t2"}},
};

// One fixture serves the three tables above. It holds no state, because a case brings everything
// it needs: a name, the library document, the scripts that bound frames run, the commands, and the
// expected trace.
class Golden : public testing::TestWithParam<GoldenCase> {};

// Runs once for each case of each table instantiated below, so a new rule needs only a new table
// entry, not a new test body.
TEST_P(Golden, Trace) {
    checkGolden(GetParam());
}

// The case name becomes part of the test name as it stands. GoogleTest needs it to be unique
// within its instantiation and made of letters, digits and underscores only.
std::string caseName(const testing::TestParamInfo<GoldenCase>& info) {
    return info.param.name;
}

// Two ways of arriving are kept apart here. A jump to another frame runs its script before the
// jump returns, while binding the frame already shown waits for the next display frame and lapses
// if the clip has left by then. Clip anim plays, so at 40 it moves to frame 2 first and its s1
// binding never runs. Wrapping, traced: from frame 2 the clip shows 3 at 40, 4 at 80, 5 at 120, 6
// at 160 and 1 at 200, so a3, a5 and a1 run at 40, 120 and 200.
INSTANTIATE_TEST_SUITE_P(LabelBinding, Golden, testing::ValuesIn(kLabelCases), caseName);
// The star left by mark tells a kept child from a rebuilt one: kid* lasts through frames 3 and 4,
// is gone at 5, and comes back at 2 without its star and at k1. A child built in mid-span starts
// at the matching frame, so late, placed from 3 and entered at 4, would stand at its frame 2.
// Slider at frame 3 is at 100 * (3 - 1) / (5 - 1) = 50. Once code has moved it to (7, 8), frame 4
// no longer places it at 75.
INSTANTIATE_TEST_SUITE_P(Children, Golden, testing::ValuesIn(kChildCases), caseName);
// Ticker has two frames, so p, q and their inner clips reach their second frame at 40, return to
// the first at 80 and reach the second again at 120. That is why 80 is silent and the new order
// shows only at 120. Each parent is followed by its own child before the next sibling's turn, so q
// moved to index 0 brings q.inner ahead of p. In the second case p leaves at t2 before its child
// has advanced, so x2 is not reached.
INSTANTIATE_TEST_SUITE_P(AdvanceOrder, Golden, testing::ValuesIn(kOrderCases), caseName);

// Checks the limit on nested jumps: the chain is cut and reported once, and the runtime stays
// usable afterwards.
TEST(RunawayJumps, AreCutAtAFixedDepthWithOneTraceLine) {
    Stage stage("labels.json");
    // Each script jumps to the other's frame. As a jump runs the destination script before it
    // returns, the calls nest one level deeper each time and would never end by themselves.
    stage.scripts = {{".@a2", {"goto . a3"}}, {".@a3", {"goto . a2"}}};
    // Only a2 and a3 are bound, so the closing jump to a1 runs no script and the state line stays
    // last in the log.
    stage.runAll({"bind . a2 a3", "goto . a2", "log survived", "goto . a1", "state ."});

    int runs = 0;
    std::vector<std::string> traces;
    for (const std::string& l : stage.log) {
        // rfind with position 0 matches only at the start of the line, so the text "run " further
        // along does not count. The comparison adds 1 or 0.
        runs += l.rfind("run ", 0) == 0;
        if (l.rfind("trace ", 0) == 0) traces.push_back(l);
    }
    // Each nested level logs one run line before it jumps on, so the number of lines is the depth
    // reached. The jump that goes over the limit runs no script.
    EXPECT_EQ(runs, Runtime::kMaxJumpDepth);
    // The whole vector is compared, so a second trace line written while the levels unwind would
    // fail here.
    EXPECT_EQ(traces, std::vector<std::string>{"trace runaway jump chain cut at (main)"});
    EXPECT_EQ(stage.rt().faults(), 1);
    // The chain unwound: later jumps work as usual.
    ASSERT_GE(stage.log.size(), 2u);
    // The index is unsigned and would wrap round for a log of fewer than two lines, hence the
    // ASSERT before it, which ends the test.
    EXPECT_EQ(stage.log[stage.log.size() - 2], "survived");
    EXPECT_EQ(stage.log.back(), ".: frame 1, label 'a1', stopped");
}

}  // namespace
}  // namespace qv::test
