-- A Y junction of karst pipes in a vertical 2-D section: two branches, 5 cm wide and 14.1 m
-- long, join at (10 m, 0) and continue as one pipe 7.07 cm wide and 20 m long. Each branch
-- carries 1e-3 m/s, so the trunk, of twice the cross-section, carries 1e-3 m/s as well.
-- Branch 1 brings fresh water, branch 2 water at 1 mol/m3; the wall dissolves into both with
-- the two-regime law. Results: C along the pipes.

local segments = 20
local branchWidth, trunkWidth = 0.05, 0.05 * math.sqrt(2)
local speed = 1e-3
local nodes, lines, materials = {}, {}, {}

-- A straight pipe of `segments` cells of material m from node `from` to the point `to`, or to
-- the node `toNode` when given; gives the node at its far end.
local function pipe(from, to, m, toNode)
  local x0, y0 = nodes[from][1], nodes[from][2]
  local previous = from
  for s = 1, segments do
    local n = toNode
    if s < segments or not toNode then
      nodes[#nodes + 1] = { x0 + (to[1] - x0) * s / segments, y0 + (to[2] - y0) * s / segments }
      n = #nodes
    end
    lines[#lines + 1] = previous; lines[#lines + 1] = n
    materials[#materials + 1] = m
    previous = n
  end
  return previous
end

local function along(a, b)   -- velocity of size `speed` from point a to point b
  local dx, dy = b[1] - a[1], b[2] - a[2]
  local l = math.sqrt(dx * dx + dy * dy)
  return { speed * dx / l, speed * dy / l }
end

local top, bottom, junction, exit = { 0, 10 }, { 0, -10 }, { 10, 0 }, { 30, 0 }
nodes[1] = top
local joint = pipe(1, junction, 1)                   -- cells 1 .. 20
nodes[#nodes + 1] = bottom
pipe(#nodes, junction, 2, joint)                     -- cells 21 .. 40
pipe(joint, exit, 3)                                 -- cells 41 .. 60

local wall = { Cs = 1.2, Ko = 2e-7, Ceq = 2.0, m = 1 }   -- mol/m3, mol/(m2 s), mol/m3
local function material(width, v)
  return { D = 5e-4, k = 1, phi = 1, h = 1, Dp = width, v = v,   -- D: dispersivity 0.5 m
           Cs = wall.Cs, Ko = wall.Ko, Ceq = wall.Ceq, m = wall.m }
end

model = {
  mesh = { nodes = nodes, cells = { { type = 0, nodes = lines, material = materials } } },
  physics = {
    type = "pipeNonLinearReaction",
    name = "junction",
    properties = {
      material(branchWidth, along(top, junction)),
      material(branchWidth, along(bottom, junction)),
      material(trunkWidth, along(junction, exit)),
    },
    stateVars = { C = 0 },
    bc = {
      { type = "fixed concentration / cell", cells = {
          { cell = 1, Cells_Node = 0, C = 0 },
          { cell = segments + 1, Cells_Node = 0, C = 1 },
      } },
      { type = "surface flux / cell", cells = { { cell = 3 * segments, Cells_Node = 1, q = 0 } } },
    },
  },
  time = { start = 0, stop = 1e5, step = 1000, theta = 1, output = { 2e4, 1e5 } },
  output = "pipe-junction.csv",
}
