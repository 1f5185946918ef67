object A: TA
END
