#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Action;
class Renderer;

// Parameters handed down the tree while drawing.
struct VisitState {
    Affine transform;         // parent's node-to-world (design units)
    uint8_t parentOpacity = 255;  // parent's displayed opacity when it cascades, else 255
};

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    // Tree. The parent owns its children; a removed child is let go when the frame ends,
    // so a node that removes itself inside its own callback stays valid until then.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    const RefVector<Node>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void reorderChild(Node* child, int localZOrder);
    void sortChildren();

    // Geometry (design units, origin lower left, y up; rotation in degrees, clockwise).
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float deg) { rotation_ = deg; }
    float getRotation() const { return rotation_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Rect getBoundingBox() const;      // in the parent's space
    Rect getWorldBoundingBox() const; // in world (design) space

    // Look.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    // Text a node shows, for tests and replays (labels, buttons with titles).
    virtual std::string displayedText() const { return {}; }

    // Life cycle.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and timers of this subtree
    bool isRunning() const { return running_; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    void pause();   // timers and actions of this node only
    void resume();

    // Drawing.
    virtual void visit(Renderer& r, const VisitState& parent);
    virtual void draw(Renderer& r, const Affine& world, uint8_t displayedOpacity) {}
    uint8_t displayedOpacity(uint8_t parentOpacity) const;

    unsigned long orderOfArrival() const { return orderOfArrival_; }

public:
    Node();

protected:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    Node* parent_ = nullptr;
    RefVector<Node> children_;
    bool childrenDirty_ = false;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool visible_ = true;
    int localZOrder_ = 0;
    unsigned long orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;
    bool running_ = false;
};

// The visible node in `root`'s tree that `match` accepts and that is drawn in front of
// every other such node, or nullptr.
Node* frontMost(Node* root, const std::function<bool(Node*)>& match);

}  // namespace eng
