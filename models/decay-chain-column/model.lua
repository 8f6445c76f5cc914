-- A 1 m sand column, 200 cells of 5 mm, flushed with water carrying a parent species A that
-- decays into a daughter species B, which decays in turn (A -> B ->).
-- Darcy flux q = 3e-6 m/s through porosity 0.3 (pore velocity 1e-5 m/s), dispersion 1e-7 m2/s,
-- B retarded twice as much as A. Results: C1 (A) and C2 (B) along the column.

local cells, length, width = 200, 1.0, 0.005
local nodes, quads = {}, {}
for j = 0, 1 do
  for i = 0, cells do
    nodes[#nodes + 1] = { i * length / cells, j * width }
  end
end
for i = 1, cells do
  local a, b = i, i + 1
  local c, d = b + cells + 1, a + cells + 1
  for _, n in ipairs({ a, b, c, d }) do quads[#quads + 1] = n end
end

local decayA, decayB = 5e-6, 2e-6   -- 1/s (sources are not multiplied by the porosity)

model = {
  mesh = {
    nodes = nodes,
    cells = { { type = 4, nodes = quads } },
    borders = { inlet = { 1, 4 }, outlet = { cells, 2 } },
  },
  physics = {
    type = "linear",
    name = "decay chain",
    attributes = {
      multiRetardation = true,
      reactionMatrix = { { -decayA, 0 }, { decayA, -decayB } },
    },
    properties = { { D = 1e-7, k = { 1, 2 }, phi = 0.3, h = 1, v = { 3e-6, 0 } } },
    stateVars = { C = { 0, 0 } },
    bc = {
      { type = "fixed concentration", borders = "inlet", C = { 1, 0 } },
      { type = "surface flux", borders = "outlet", q = { 0, 0 } },
    },
  },
  time = { start = 0, stop = 6e4, step = 250, theta = 0.5, output = { 2e4, 4e4, 6e4 } },
  output = "decay-chain-column.csv",
}
