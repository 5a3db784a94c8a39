// Bakes the files navinput_export wrote with whichever navigation backend this program was built with (the
// system's Recast/Detour, or in the browser build the npm package's), and prints what tells two backends
// apart: the bake's figures, points found on the mesh, paths between them, and where agents stand after
// walking for a while, both bare crowd agents and the game's NavMeshAgents. tools/navcompare.sh runs it
// both ways and compares.
// Usage: navcompare FILE.navin...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nav/NavDetourCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

using engine::Vec3;

namespace {

// Takes the token as text and hands it to strtof, which understands the hexadecimal notation the
// files use; extracting a float straight from the stream is not dependable for that form. A token
// that is no number reads as 0.
float ReadFloat(std::istringstream& in) {
    std::string s;
    in >> s;
    return std::strtof(s.c_str(), nullptr);
}

// One source per line: the shape word, then kind and area, then numbers whose order must match the
// exporter's. Lines with another first word are passed over. False means the file could not be
// opened; an empty file loads as true with nothing added.
bool Load(const char* path, engine::NavBakeInput& input) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string what;
        int kind = 0;
        int area = 0;
        in >> what >> kind >> area;
        if (what == "box") {
            engine::Mat4 m;
            for (int i = 0; i < 16; ++i) {
                // Fills the matrix in the memory order the exporter walks it, so the seventh float
                // (i = 6) lands in m[1][2].
                m[i / 4][i % 4] = ReadFloat(in);
            }
            Vec3 c, h;
            for (int i = 0; i < 3; ++i) {
                c[i] = ReadFloat(in);
            }
            for (int i = 0; i < 3; ++i) {
                h[i] = ReadFloat(in);
            }
            // The file holds half sizes but AddBox is passed the full size, so a stored 0.5 goes
            // in as 1.
            input.AddBox(m, c, h * 2.0f, static_cast<engine::NavSourceKind>(kind), area);
        } else if (what == "mesh") {
            int triangles = 0;
            in >> triangles;
            // Corners are not shared between triangles in the file: 2 triangles give 6 vertices,
            // and the indices simply count 0 to 5.
            std::vector<Vec3> v(static_cast<std::size_t>(triangles) * 3);
            std::vector<int> idx(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                for (int k = 0; k < 3; ++k) {
                    v[i][k] = ReadFloat(in);
                }
                idx[i] = static_cast<int>(i);
            }
            input.AddTriangles(v, idx, static_cast<engine::NavSourceKind>(kind), area);
        }
    }
    return true;
}

// The agents' own settings (NavMeshAgent's defaults and MakeParams).
engine::NavCrowdAgentParams Params() {
    engine::NavCrowdAgentParams p;
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    // Both ranges grow with the radius: 0.5 gives 6 here and 15 for path optimization.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = engine::NavCrowdAgentParams::kAnticipateTurns | engine::NavCrowdAgentParams::kObstacleAvoidance |
                    engine::NavCrowdAgentParams::kOptimizeVisibility |
                    engine::NavCrowdAgentParams::kOptimizeTopology;
    return p;
}

// Seekers as the game has them: NavMeshAgents on a surface, sent to a point, then elsewhere halfway.
void WalkAgents(const engine::NavBakeInput& input, const std::vector<Vec3>& points) {
    const int n = static_cast<int>(points.size());
    // The engine's state is static and outlives this call, so it is reset before the walk and
    // again after it, keeping one input's seekers out of the next one's results.
    engine::Engine::Reset();
    engine::GameObject* root = engine::GameObject::Create("Map");
    root->AddComponent<engine::NavMeshSurface>()->BuildNavMesh(input);
    std::vector<engine::NavMeshAgent*> agents;
    for (int k = 0; k < 6; ++k) {
        engine::GameObject* o = engine::GameObject::Create("Seeker" + std::to_string(k));
        // Spreads the starts over the list: with 49 points they are 0, 5, 10, 15, 20 and 25. A
        // smaller n can repeat them; 10 points give only 0 and 5. The caller must pass at least
        // one point, since n is a divisor.
        o->transform().SetPosition(points[static_cast<std::size_t>((k * 5) % n)]);
        engine::NavMeshAgent* a = o->AddComponent<engine::NavMeshAgent>();
        a->SetStoppingDistance(k % 2 == 0 ? 0.0f : 1.0f);
        // Half the list is added so that a seeker's goal lies away from its start; with 49 points
        // seeker 0 goes to 24 and seeker 3 to 57 % 49 = 8.
        a->SetDestination(points[static_cast<std::size_t>((k * 11 + n / 2) % n)]);
        agents.push_back(a);
    }
    // 1800 frames of 1/90 s make 20 seconds, printed once a second. The new goals are set at 10
    // seconds, before that frame's step, so the lines for frame 900 come after the change.
    for (int frame = 1; frame <= 1800; ++frame) {
        if (frame == 900) {
            // All but one make for the same point, as seekers closing on a hider do.
            for (int k = 0; k < 6; ++k) {
                agents[static_cast<std::size_t>(k)]->SetDestination(points[static_cast<std::size_t>(k == 5 ? 0 : n / 3)]);
            }
        }
        engine::Engine::Step(1.0f / 90.0f);
        if (frame % 90 == 0) {
            for (int k = 0; k < 6; ++k) {
                const engine::NavMeshAgent& a = *agents[static_cast<std::size_t>(k)];
                const Vec3 at = a.transform().position();
                const Vec3 to = a.destination();
                // Nine significant digits tell any two different floats apart, so comparing the
                // printed text misses no difference in the values.
                std::printf("seeker %d frame %d at %.9g %.9g %.9g left %.9g moving %d status %d to %.9g %.9g %.9g\n", k,
                            frame, at.x, at.y, at.z, a.remainingDistance(), a.hasPath() ? 1 : 0,
                            static_cast<int>(a.pathStatus()), to.x, to.y, to.z);
            }
        }
    }
    engine::Engine::Reset();
}

// Each stage feeds on the one before: the bake gives the mesh, the samples on it give the points,
// and the paths, rays, wall distances and walks all start from those points. Changing the sampling
// therefore changes nearly everything printed later.
void Compare(const char* path) {
    engine::NavBakeInput input;
    if (!Load(path, input)) {
        std::printf("%s unreadable\n", path);
        return;
    }
    engine::NavBakeReport report;
    std::unique_ptr<engine::NavMeshData> data = engine::BakeNavMesh(input, {}, &report);
    // Printed before the null check, so that a failed bake still leaves its figures to compare.
    std::printf("bake %s ok %d grid %d %d polys %d verts %d\n", path, report.ok ? 1 : 0, report.gridWidth,
                report.gridDepth, report.polygonCount, report.vertexCount);
    if (!data) {
        return;
    }
    const Vec3 lo = data->boundsMin();
    const Vec3 hi = data->boundsMax();
    std::printf("bounds %.9g %.9g %.9g %.9g %.9g %.9g\n", lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
    // Points of the mesh nearest to a 9 × 9 grid over its bounds, a unit above the floor.
    std::vector<Vec3> points;
    std::vector<Vec3> inner;  // from the grid's inner points: seldom a corner of the mesh itself
    for (int i = 0; i < 81; ++i) {
        // i % 9 steps along x and i / 9 along z, both ends included: i = 13 is column 4, row 1,
        // halfway along x and an eighth along z.
        const Vec3 q{lo.x + (hi.x - lo.x) * static_cast<float>(i % 9) / 8.0f, lo.y + 1.0f,
                     lo.z + (hi.z - lo.z) * static_cast<float>(i / 9) / 8.0f};
        engine::NavMeshHit hit;
        // Misses are left out of points, so from here on an index means a place in that list and
        // not a grid number. Neighbouring samples may land on the same spot; repeats are kept.
        if (data->SamplePosition(q, hit, 3.0f, engine::kAllNavAreas)) {
            points.push_back(hit.position);
            if (i % 9 != 0 && i % 9 != 8 && i / 9 != 0 && i / 9 != 8) {
                inner.push_back(hit.position);
            }
            std::printf("sample %d %.9g %.9g %.9g\n", i, hit.position.x, hit.position.y, hit.position.z);
        } else {
            std::printf("sample %d none\n", i);
        }
    }
    const int n = static_cast<int>(points.size());
    engine::NavMeshPath p;
    for (int k = 0; k < 20 && n > 1; ++k) {
        const int a = k % n;
        // With 81 points, path 0 runs from 0 to 40 and path 1 from 1 to 47. Some counts pair a
        // point with itself, as n = 5 does at k = 3. The loop's n > 1 also keeps the modulo from
        // dividing by zero.
        const int b = (k * 7 + n / 2) % n;
        data->CalculatePath(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)],
                            engine::kAllNavAreas, p);
        std::printf("path %d status %d corners %zu length %.9g\n", k, static_cast<int>(p.status), p.corners.size(),
                    p.Length());
        for (const Vec3& c : p.corners) {
            std::printf("corner %d at %.9g %.9g %.9g\n", k, c.x, c.y, c.z);
        }
        engine::NavMeshHit hit;
        const bool blocked = data->Raycast(points[static_cast<std::size_t>(a)], points[static_cast<std::size_t>(b)],
                                           hit, engine::kAllNavAreas);
        std::printf("ray %d blocked %d at %.9g %.9g %.9g\n", k, blocked ? 1 : 0, hit.position.x, hit.position.y,
                    hit.position.z);
    }
    // Distance to the mesh's rim, as agents measure it when they pull a path's end off the rim.
    for (int k = 0; k < n; ++k) {
        engine::NavPolyRef ref = 0;
        Vec3 at;
        // The wall search starts from a polygon and a position on it, so the point is first tied
        // to its polygon; then the same place is measured with a short and a long reach.
        if (data->detour().FindNearestPoly(points[static_cast<std::size_t>(k)], engine::NavMeshData::kSearchHalfExtents,
                                           0xffff, ref, at)) {
            float nearWall = 0;
            float farWall = 0;
            data->detour().FindDistanceToWall(ref, at, 0.15f, 0xffff, nearWall);
            data->detour().FindDistanceToWall(ref, at, 2.0f, 0xffff, farWall);
            std::printf("wall %d distance %.9g %.9g\n", k, nearWall, farWall);
        }
    }
    if (inner.size() >= 8) {
        WalkAgents(input, inner);
    }
    // Four crowd agents each sent across the map, walked at the game's frame.
    std::unique_ptr<engine::NavDetourCrowd> crowd = engine::NavDetourCrowd::Create(32, 0.5f, data->detour());
    // Eight points are the fewest that give four agents separate starts and goals: n = 8 gives
    // starts 0 to 3 and goals 7 to 4.
    if (!crowd || n < 8) {
        return;
    }
    crowd->SetAvoidance(0.5f, 5, 2, 2);
    // This refers into data, which has to outlive it. The crowd is declared after data and so is
    // destroyed first, while its mesh still exists.
    const engine::NavDetourMesh& mesh = data->detour();
    const Vec3 extents = engine::NavMeshData::kSearchHalfExtents;
    int agents[4];
    for (int k = 0; k < 4; ++k) {
        engine::NavPolyRef ref = 0;
        Vec3 at;
        // With 81 points the starts are 0, 10, 20 and 30, and the goals 80, 70, 60 and 50, counted
        // from the other end.
        mesh.FindNearestPoly(points[static_cast<std::size_t>(k * n / 8)], extents, 0xffff, ref, at);
        agents[k] = crowd->AddAgent(at, Params());
        Vec3 goal;
        engine::NavPolyRef goalRef = 0;
        mesh.FindNearestPoly(points[static_cast<std::size_t>(n - 1 - k * n / 8)], extents, 0xffff, goalRef, goal);
        engine::NavPolyRef path[256];
        int count = 0;
        bool partial = false;
        // The search begins at the polygon and position the crowd holds for the agent, not at ref
        // and at, so the path joins the agent's own corridor. The count is tested before
        // path[count - 1] is read.
        if (mesh.FindPath(crowd->CorridorFirstPoly(agents[k]), goalRef, crowd->Position(agents[k]), goal, 0xffff,
                          path, count, 256, partial) &&
            count > 0) {
            crowd->RequestMoveTarget(agents[k], path[count - 1], goal);
            // A path that ends on another polygon than the goal's, for instance one cut short by
            // the 256 limit, is handed over as partial too.
            crowd->AdoptPath(agents[k], goal, path, count, partial || path[count - 1] != goalRef);
        }
    }
    // Ten seconds of walking, printed every two, so five lines for each agent.
    for (int step = 1; step <= 900; ++step) {
        crowd->Update(1.0f / 90.0f);
        if (step % 180 == 0) {
            for (int k = 0; k < 4; ++k) {
                const Vec3 at = crowd->Position(agents[k]);
                const Vec3 v = crowd->Velocity(agents[k]);
                std::printf("agent %d step %d at %.9g %.9g %.9g vel %.9g %.9g %.9g\n", k, step, at.x, at.y, at.z,
                            v.x, v.y, v.z);
            }
        }
    }
}

}  // namespace

// An unreadable file only prints its line and the rest still run; the exit code stays 0, so
// differences have to be read from the output.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        Compare(argv[i]);
    }
    return 0;
}
