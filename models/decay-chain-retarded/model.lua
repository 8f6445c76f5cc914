-- A three-member decay chain A -> B -> C -> in a 2 m column (a strip of 200 quadrilaterals
-- 1 cm long): water at Darcy flux 2e-6 m/s through porosity 0.4 (5e-6 m/s in the pores)
-- brings A at 1 mol/m3. Retardation factors 1, 2 and 4; half-lives 1, 2 and 4 days.
-- A first-order decay of half-life T is a rate entry -phi k ln2 / T: the storage term is
-- phi k dC/dt and reaction sources are not multiplied by phi. Results: C1, C2, C3.

local cells, length, width = 200, 2.0, 0.01
local darcyFlux, porosity = 2e-6, 0.4
local pore = darcyFlux / porosity
local k = { 1, 2, 4 }
local day = 86400
local halfLife = { 1 * day, 2 * day, 4 * day }

local nodes, quads = {}, {}
for j = 0, 1 do
  for i = 0, cells do nodes[#nodes + 1] = { i * length / cells, j * width } end
end
for i = 1, cells do
  for _, n in ipairs({ i, i + 1, i + cells + 2, i + cells + 1 }) do quads[#quads + 1] = n end
end

-- rate[m] = phi k_m ln2 / T_m: what species m loses, and its daughter gains.
local rate = {}
for m = 1, 3 do rate[m] = porosity * k[m] * math.log(2) / halfLife[m] end

model = {
  mesh = {
    nodes = nodes,
    cells = { { type = 4, nodes = quads } },
    borders = { inlet = { 1, 4 }, outlet = { cells, 2 } },   -- (cell, border): left and right ends
  },
  physics = {
    type = "linear",
    name = "decay chain",
    attributes = {
      multiRetardation = true,
      reactionMatrix = {
        { -rate[1], 0, 0 },
        { rate[1], -rate[2], 0 },
        { 0, rate[2], -rate[3] },
      },
    },
    properties = { { D = 0.01 * pore, k = k, phi = porosity, h = 1, v = { darcyFlux, 0 } } },
    stateVars = { C = { 0, 0, 0 } },
    bc = {
      { type = "fixed concentration", borders = "inlet", C = { 1, 0, 0 } },
      { type = "surface flux", borders = "outlet", q = { 0, 0, 0 } },
    },
  },
  time = { start = 0, stop = 8e5, step = 2000, theta = 0.5, output = { 2e5, 8e5 } },
  output = "decay-chain-retarded.csv",
}
