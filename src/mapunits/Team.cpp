// Team: the formation, the leader's path walk and the formation's turns.
#include "mapunits/Team.h"

#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/Transform.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenShortcuts.h"

namespace slg {

using platform::Vector3;

namespace {
// Builds a block of hero copies and moves it along with a leader. BuildFormation fills heroes, and
// MoveTo turns a navigation path into a tween on the leader while keeping the corners in path.
// MyCallback reads those corners at each waypoint and starts a tween of curDegree. While goMoving
// is set, Update hands the leader's position and the current angle to each live hero, until
// StopMove clears the flag.
constexpr int kRows = 5;
constexpr int kHeroesPerRow = 4;
constexpr float kSpacing = 0.5f;
constexpr float kHeroHeight = 0.4f;
const Vector3 kCentreMarker{0.0f, 0.0f, 2.3f};
}  // namespace

// Rows lie half a unit apart in z, from -1.0 for row 0 to 1.0 for row 4. Columns are centred on x
// = 0 by taking off half the row's width: with four heroes x is -0.75, -0.25, 0.25 and 0.75, and a
// lone hero stands at 0.
Vector3 Team::FormationPlace(int row, int column, int count) {
    const float z = static_cast<float>(row - 4) * kSpacing + 1.0f;
    const float x = (static_cast<float>(column) - (static_cast<float>(count) * 0.5f - 0.5f)) * kSpacing;
    return Vector3(x, kHeroHeight, z);
}

void Team::Start() {
    platform::DOTween::Init();
    BuildFormation();
    // The agent must not turn its own object, because facing comes from curDegree.
    if (platform::NavMeshAgent* agent = navAgent.get()) agent->updateRotation = false;
}

void Team::OnDestroy() {
    // Both tweens act on things outside themselves, the leader and curDegree, so they end with the
    // team.
    mySequence.Kill();
    degreeTween.Kill();
}

void Team::BuildFormation() {
    heroes.clear();
    platform::Transform* parent = nHeroes.get();
    if (!parent) return;
    // Counting down keeps the remaining indexes valid even if a child leaves the parent at once.
    for (int i = parent->childCount() - 1; i >= 0; --i)
        platform::Object::Destroy(parent->GetChild(i)->gameObject());
    const platform::SceneObject* hero = pFHero.get();
    // Without a hero to copy the old children are still removed, heroes stays empty and the centre
    // marker is still placed.
    for (int row = 0; row < kRows && hero; ++row) {
        const int count = row == 0 ? 1 : kHeroesPerRow;
        for (int column = 0; column < count; ++column) {
            platform::SceneObject* copy = platform::Instantiate(hero, parent, false);
            const Vector3 place = FormationPlace(row, column, count);
            copy->transform()->SetLocalPosition(place);
            Hero* h = copy->GetComponent<Hero>();
            if (!h) h = copy->AddComponent<Hero>();
            // The size before the append is the hero's number: 0 for the single hero of row 0,
            // then 1 to 16 row by row.
            h->SetInitPos(place, static_cast<int>(heroes.size()));
            heroes.emplace_back(h);
        }
    }
    if (platform::Transform* centre = nCenter.get()) centre->SetLocalPosition(kCentreMarker);
}

// Gives up without touching the current walk's sequence when the agent, the leader or a path is
// missing.
void Team::MoveTo(const Vector3& pos) {
    platform::NavMeshAgent* agent = navAgent.get();
    platform::Transform* leader = nLeader.get();
    if (!agent || !leader || !agent->CalculatePath(pos, path)) return;
    // The walk's duration follows from the summed legs: 3 units at 2 seconds each take 6 seconds.
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i)
        length += Vector3::Distance(path.corners[i - 1], path.corners[i]);
    // The previous walk has to end first, or two sequences would move the same leader.
    mySequence.Kill();
    // The walk starts where the leader stands (the first corner); the tween's point k is corner k.
    std::vector<Vector3> waypoints(path.corners.begin() + 1, path.corners.end());
    platform::Tweener walk = platform::DOPath(leader, waypoints, kSecondsPerUnit * length,
                                              platform::PathType::Linear, platform::PathMode::Full3D, 10);
    // The callbacks hold a Ref rather than this, so one that runs after the team is gone does
    // nothing.
    platform::Ref<Team> self(this);
    walk.OnWaypointChange([self](int index) {
        if (Team* team = self.get()) team->MyCallback(index);
    });
    mySequence = platform::DOTween::Sequence();
    mySequence.AppendInterval(0.01f).Append(walk).AppendCallback([self] {
        if (Team* team = self.get()) team->StopMove();
    });
    goMoving = true;
    if (platform::LineRenderer* line = lineRender.get()) {
        // The line shows every corner, including the starting one that waypoints leaves out.
        line->SetPositionCount(static_cast<int>(path.corners.size()));
        line->SetPositions(path.corners);
    }
}

// Turns toward the leg that begins at this corner. With three corners, index 0 uses the leg from 0
// to 1, index 1 the leg from 1 to 2, and index 2 returns early.
void Team::MyCallback(int index) {
    platform::Log::Info("Loop ========================" + std::to_string(index));
    // The last corner has no leg after it.
    if (index < 0 || static_cast<size_t>(index) + 1 >= path.corners.size()) return;
    dir = (path.corners[static_cast<size_t>(index) + 1] - path.corners[static_cast<size_t>(index)])
              .normalized();
    // The angle is measured about the y axis from -z: a leg along -z gives 0, one along x gives 90
    // in size, one along +z 180.
    toDegree = Vector3::SignedAngle(Vector3(0, 0, -1), dir, Vector3(0, 1, 0));
    // Only one turn may write curDegree. The new one starts from the value the old one had
    // reached, so the facing does not jump.
    degreeTween.Kill();
    platform::Ref<Team> self(this);
    degreeTween = platform::DOTween::To<float>(
        [self] {
            const Team* team = self.get();
            return team ? team->curDegree : 0.0f;
        },
        [self](float v) {
            if (Team* team = self.get()) team->curDegree = v;
        },
        toDegree, kTurnSeconds);
}

void Team::BeginMove(float d) {
    for (const auto& hero : heroes)
        if (Hero* h = hero.get()) h->UpdateDir(d);
}

// Leaves the leader's sequence as it is; MoveTo and OnDestroy are what kill it.
void Team::StopMove() {
    goMoving = false;
    for (const auto& hero : heroes)
        if (Hero* h = hero.get()) h->StopMove();
}

void Team::Update() {
    // Counts frames while the team stands still too.
    ++interval;
    if (!goMoving) return;
    platform::Transform* leader = nLeader.get();
    if (!leader) return;
    const Vector3 at = leader->position();
    if (platform::Transform* centre = nCenter.get()) centre->SetPosition(at);
    for (const auto& hero : heroes)
        if (Hero* h = hero.get()) h->Follow(at, curDegree);
}

// The heroCount property is worked out on each read and counts the entries in heroes, including
// one whose hero has since gone.
void RegisterTeam() {
    platform::Reflect::Class<Team>("Team")
        .Base<platform::MonoBehaviour>()
        .Field("pFHero", &Team::pFHero)
        .Field("nHeroes", &Team::nHeroes)
        .Field("nLeader", &Team::nLeader)
        .Field("nCenter", &Team::nCenter)
        .Field("navAgent", &Team::navAgent)
        .Field("lineRender", &Team::lineRender)
        .Field("goMoving", &Team::goMoving, false)
        .Field("dir", &Team::dir, false)
        .Field("curDegree", &Team::curDegree, false)
        .Field("toDegree", &Team::toDegree, false)
        .Field("interval", &Team::interval, false)
        .Property("heroCount", [](const Team& t) { return static_cast<int>(t.heroes.size()); })
        .Method("MoveTo", &Team::MoveTo)
        .Method("BeginMove", &Team::BeginMove)
        .Method("StopMove", &Team::StopMove)
        .Method("MyCallback", &Team::MyCallback);
}

}  // namespace slg
