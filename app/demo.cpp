// The runtime demo (assets/demo): a traffic light whose labels cycle by their arrival
// scripts, a lamp switched by a glowing push button, a paper plane flown along a bent path,
// a press counter, a fan and stars looping on keyframes.
#include <string>

#include "app/content.h"

namespace qv {

namespace {

class Demo : public Game {
  public:
    explicit Demo(Runtime& rt) : rt_(rt), timers_(rt.clock()) {
        Clip& main = rt.start();
        light_ = main.needClip("light");
        caption_ = text(main, "lightCaption");
        counter_ = text(main, "counter");
        lamp_ = main.needClip("lamp");
        button_ = main.needClip("button");
        plane_ = main.need("plane");
        if (light_) {
            // Each signal holds for its time, then hands over to the next label. The light
            // stands on "a1" already, so that script runs at the next display frame.
            rt.bindLabels(*light_, {{"a1", [this] { signal("Stop", 1500, "a2"); }},
                                    {"a2", [this] { signal("Go", 1500, "a3"); }},
                                    {"a3", [this] { signal("Slow", 700, "a1"); }}});
        }
        if (button_) {
            idleGlow_ = button_->filters();
            button_->addHandler(PointerEvent::Press, "demo",
                                [this](const PointerInfo&) { press(); });
        }
    }

  private:
    static TextField* text(Clip& parent, const std::string& name) {
        DisplayObject* o = parent.need(name);
        return o && o->type() == DisplayObject::Type::Text ? static_cast<TextField*>(o) : nullptr;
    }

    void signal(const char* caption, Millis hold, const char* next) {
        if (caption_) caption_->setText(caption);
        timers_.after(hold, [this, next] { light_->gotoAndStop(next); });
    }

    void press() {
        ++presses_;
        if (counter_) counter_->setText("Presses: " + std::to_string(presses_));
        rt_.playSound("click");
        lampOn_ = !lampOn_;
        if (lamp_) lamp_->gotoAndStop(lampOn_ ? "on" : "off");

        // The button sinks and its glow turns green for a moment.
        GlowFilter pressed;
        pressed.color = 0x5dff8a;
        pressed.blurX = pressed.blurY = 14;
        pressed.strength = 3;
        button_->gotoAndStop("down");
        button_->setFilters({pressed});
        timers_.cancel(release_);
        release_ = timers_.after(250, [this] {
            button_->gotoAndStop("up");
            button_->setFilters(idleGlow_);
        });

        if (plane_) fly();
    }

    // The plane flies between the desk and the top of the traffic light, in an arc over the
    // lamp; a press in mid-flight turns it round from where it is.
    void fly() {
        rt_.tweens().cancelOf(plane_);
        planeUp_ = !planeUp_;
        TweenSpec s;
        s.x = planeUp_ ? 130 : 440;
        s.y = planeUp_ ? 86 : 288;
        s.control = planeUp_ ? std::pair(300.0, -80.0) : std::pair(280.0, -10.0);
        s.duration = 1200;
        plane_->setScale(planeUp_ ? -1 : 1, 1);
        rt_.tweens().start(*plane_, s);
    }

    Runtime& rt_;
    TimerGroup timers_;
    Clip* light_ = nullptr;
    Clip* lamp_ = nullptr;
    Clip* button_ = nullptr;
    DisplayObject* plane_ = nullptr;
    TextField* caption_ = nullptr;
    TextField* counter_ = nullptr;
    std::vector<GlowFilter> idleGlow_;
    TimerId release_ = 0;
    int presses_ = 0;
    bool lampOn_ = false;
    bool planeUp_ = false;
};

}  // namespace

GameFactory demoFactory() {
    return [](Runtime& rt) -> std::unique_ptr<Game> { return std::make_unique<Demo>(rt); };
}

}  // namespace qv
