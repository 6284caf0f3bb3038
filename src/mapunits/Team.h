// Team: a formation of hero sprites (five rows: one, then four each) that follows a leader walking a
// path found on the navigation mesh. The leader's path is a timed path tween; at each corner the
// formation turns toward the next leg over two seconds.
#pragma once

#include <cstdint>
#include <vector>

#include "mapunits/Hero.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/physics/NavMeshPath.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/MonoBehaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweener.h"

namespace slg {

class Team : public platform::MonoBehaviour {
  public:
    static constexpr float kTurnSeconds = 2.0f;
    static constexpr float kSecondsPerUnit = 2.0f;  // the leader walks half a unit a second

    std::vector<platform::Ref<Hero>> heroes;
    platform::Ref<platform::SceneObject> pFHero;
    platform::Ref<platform::Transform> nHeroes;
    platform::Ref<platform::Transform> nLeader;
    platform::Ref<platform::Transform> nCenter;
    platform::Ref<platform::NavMeshAgent> navAgent;
    platform::Ref<platform::LineRenderer> lineRender;
    platform::Sequence mySequence;
    platform::Tweener degreeTween;
    bool goMoving = false;
    platform::Vector3 dir;
    float curDegree = 0.0f;
    float toDegree = 0.0f;
    platform::NavMeshPath path;
    std::int32_t interval = 0;

    void MoveTo(const platform::Vector3& pos);
    void BeginMove(float d);
    void StopMove();
    // A corner of the path reached (index 0 is where the walk began).
    void MyCallback(int index);
    void BuildFormation();
    // Where hero `column` of row `row` (of `count` heroes) stands in the formation.
    static platform::Vector3 FormationPlace(int row, int column, int count);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

void RegisterTeam();

}  // namespace slg
