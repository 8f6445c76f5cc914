-- Check private attributes used to define chemistry physics
-- If a required field is missing or contains invalid values, 
-- an error is raised by calling error().

function CheckReactiveTransportAttributes(physDef)
  Kavra.ElementSolverPlugin.CheckFemPhysics(physDef)
end

