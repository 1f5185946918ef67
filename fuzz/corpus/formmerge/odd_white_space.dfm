object A: TA
	B = 1 	
	object C: TC		D = <			item			end>
	end
end