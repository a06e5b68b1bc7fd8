/*
 * Turns one-line text steps into calls on a Runtime and gathers everything that happens in one
 * log, in order. A case builds a stage from a fixture, hands over its scripts, runs its steps and
 * compares the log with the expected lines. Trace output, bound labels and pointer handlers append
 * to that same log, so the order between them is part of what is compared. A bound label can run
 * more steps while an outer step is still advancing the runtime, so each step parses from its own
 * stream and shares only the log, the scripts and the runtime.
 */
#include "tests/runtime/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qv::test {

std::string fixturePath(const std::string& name) {
    return std::string(QV_RUNTIME_FIXTURES) + "/" + name;
}

// A load failure is recorded without ending the test, and the null library is still returned, so
// callers have to check the result.
std::shared_ptr<const Library> loadFixture(const std::string& name) {
    std::ifstream in(fixturePath(name));
    std::ostringstream text;
    text << in.rdbuf();
    auto r = loadLibraryFromDocuments({{name, text.str()}}, QV_RUNTIME_FIXTURES);
    EXPECT_TRUE(r.library) << r.error;
    return r.library;
}

Stage::Stage(const std::string& fixture) {
    Services s;
    // The runtime gets a pointer to recorder_, which writes into log. The members are declared in
    // the order log, recorder_, rt_, so the runtime is destroyed first and its sink outlives it.
    s.trace = &recorder_;
    auto lib = loadFixture(fixture);
    if (!lib) throw std::runtime_error("fixture " + fixture + " does not load");
    rt_ = std::make_unique<Runtime>(lib, s);
    rt_->start();
}

std::string Stage::name(const DisplayObject* o) const {
    if (!o) return "none";
    return o == rt_->mainClip() ? "." : o->path();
}

DisplayObject* Stage::object(const std::string& path) {
    DisplayObject* o = path == "." ? rt_->mainClip() : rt_->find(path);
    if (!o) ADD_FAILURE() << "no display object at " << path;
    return o;
}

// A path that finds nothing has already been reported by object(), so only an object of the wrong
// kind adds a failure here.
Clip* Stage::clip(const std::string& path) {
    DisplayObject* o = object(path);
    Clip* c = o ? o->asClip() : nullptr;
    if (o && !c) ADD_FAILURE() << path << " is not a clip";
    return c;
}

void Stage::runAll(const std::vector<std::string>& steps) {
    for (const std::string& s : steps) run(s);
}

void Stage::run(const std::string& step) {
    std::istringstream in(step);
    std::string cmd, path;
    in >> cmd;
    // Takes all that is left of the step, inner spaces included, so it has to be the last read.
    // With nothing left it returns an empty string.
    auto rest = [&] {
        std::string r;
        std::getline(in >> std::ws, r);
        return r;
    };
    auto number = [&] {
        double v = 0;
        if (!(in >> v)) ADD_FAILURE() << "step needs a number: " << step;
        return v;
    };
    auto frameArg = [&](Clip& c, bool play) {
        std::string where;
        in >> where;
        // Only a word made wholly of digits is a frame number: "12" goes to frame 12, while "12b"
        // is looked up as a label.
        bool numeric = !where.empty() && where.find_first_not_of("0123456789") == std::string::npos;
        if (numeric && play) c.gotoAndPlay(std::stoi(where));
        if (numeric && !play) c.gotoAndStop(std::stoi(where));
        if (!numeric && play) c.gotoAndPlay(where);
        if (!numeric && !play) c.gotoAndStop(where);
    };

    if (cmd == "frame") {
        // A bare "frame" leaves the stream at its end, so the read below fails before it touches n
        // and the default of 1 stands.
        int n = 1;
        in >> n;
        for (int i = 0; i < n; ++i) {
            // The time is logged ahead of the advance, so whatever the frame logs stands below its
            // own time. From 0, "frame 2" logs "@40", the first frame's lines, then "@80".
            log.push_back("@" + std::to_string(rt_->now() + 40));
            rt_->advanceBy(40);
        }
    } else if (cmd == "wait") {
        rt_->advanceBy(static_cast<Millis>(number()));
    } else if (cmd == "log") {
        log.push_back(rest());
    } else if (cmd == "down" || cmd == "up" || cmd == "tap" || cmd == "hit") {
        // Initialisers in one declaration run left to right, so x is read before y. Two number()
        // calls as arguments of one function would have no fixed order.
        double x = number(), y = number();
        if (cmd == "down" || cmd == "tap") rt_->pointerDown(x, y);
        if (cmd == "up" || cmd == "tap") rt_->pointerUp(x, y);
        if (cmd == "hit") {
            std::ostringstream line;
            line << "hit " << x << " " << y << ": " << name(rt_->hitTest(x, y));
            log.push_back(line.str());
        }
    } else {
        in >> path;
        // Every command from here on names an object first. The lookup comes before the command is
        // recognised, and a path that finds nothing ends the step.
        DisplayObject* o = object(path);
        if (!o) return;
        Clip* c = o->asClip();
        auto needClip = [&] {
            if (!c) ADD_FAILURE() << path << " is not a clip (" << step << ")";
            return c != nullptr;
        };
        if (cmd == "bind") {
            if (!needClip()) return;
            std::vector<Binding> bindings;
            std::string item;
            while (in >> item) {
                // "bind door open=swing shut" ties open to the script "swing" and shut to the
                // script "door@shut". Without a '=' the whole word is the label.
                auto eq = item.find('=');
                std::string label = item.substr(0, eq);
                std::string script =
                    eq == std::string::npos ? path + "@" + label : item.substr(eq + 1);
                // The callback outlives this step, so it holds its own copy of the script name.
                // The script is looked up when the label fires, so scripts may be filled in after
                // the binding, and a name without an entry just logs its "run" line.
                bindings.emplace_back(label, [this, script] {
                    log.push_back("run " + script);
                    auto it = scripts.find(script);
                    if (it == scripts.end()) return;
                    auto steps = it->second;
                    runAll(steps);
                });
            }
            rt_->bindLabels(*c, bindings);
        } else if (cmd == "goto" || cmd == "gotoplay") {
            if (needClip()) frameArg(*c, cmd == "gotoplay");
        } else if (cmd == "stop") {
            if (needClip()) c->stop();
        } else if (cmd == "play") {
            if (needClip()) c->play();
        } else if (cmd == "state") {
            if (!needClip()) return;
            log.push_back(path + ": frame " + std::to_string(c->currentFrame()) + ", label '" +
                          c->currentLabel() + "', " + (c->isPlaying() ? "playing" : "stopped"));
        } else if (cmd == "kids") {
            if (!needClip()) return;
            std::string line = path + ":";
            for (const auto& k : c->children())
                line += " " + k->name() + (k->hasField("mark") ? "*" : "");
            log.push_back(line);
        } else if (cmd == "mark") {
            o->setField("mark", 1);
        } else if (cmd == "pos") {
            std::ostringstream line;
            line << path << " at (" << o->x() << ", " << o->y() << ")";
            log.push_back(line.str());
        } else if (cmd == "move") {
            double x = number(), y = number();
            o->setPosition(x, y);
        } else if (cmd == "remove") {
            if (o->parent()) o->parent()->removeChild(o);
        } else if (cmd == "index") {
            int i = static_cast<int>(number());
            if (o->parent()) o->parent()->setChildIndex(o, i);
        } else if (cmd == "hide" || cmd == "show") {
            o->setVisible(cmd == "show");
        } else if (cmd == "input") {
            std::string v;
            in >> v;
            o->setInputEnabled(v == "on");
        } else if (cmd == "on" || cmd == "off") {
            std::string ev, key;
            in >> ev >> key;
            PointerEvent e = ev == "click" ? PointerEvent::Click : PointerEvent::Press;
            if (cmd == "off") {
                o->removeHandler(e, key);
                return;
            }
            std::string text = rest();
            if (text.empty()) text = ev + " " + path + " " + key;
            // The target comes from the event, not from the object that holds the handler, so the
            // log shows which object the runtime reported.
            o->addHandler(e, key, [this, text](const PointerInfo& info) {
                log.push_back(text + " <- " + name(info.target));
            });
        } else if (cmd == "need") {
            if (!needClip()) return;
            std::string child;
            in >> child;
            c->need(child);
        } else {
            ADD_FAILURE() << "unknown step: " << step;
        }
    }
}

void checkGolden(const GoldenCase& c) {
    Stage stage(c.fixture);
    stage.scripts = c.scripts;
    stage.runAll(c.steps);
    EXPECT_EQ(stage.log, c.expected);
    int traced = 0;
    // rfind with position 0 tests only the start of the line. The comparison above checks the
    // wording, and this count ties the number of faults to the number of expected trace lines.
    for (const std::string& line : c.expected) traced += line.rfind("trace ", 0) == 0;
    EXPECT_EQ(stage.rt().faults(), traced);
}

}  // namespace qv::test
